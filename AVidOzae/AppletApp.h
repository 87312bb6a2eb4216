// The applet's application object: its copy of the store (the snapshot), the profile
// entries, the editor copy, and the run of the applet from the checks to the cleanup.
#pragma once

#include <wintypes.h>
#include <winuser.h>

#include <memory>
#include <string>
#include <vector>

#include "APwrReg.h"
#include "AQWMainCtl.h"
#include "ProfileEntry.h"

// The system versions the applet tells apart.
enum : int {
    OS_KIND_95 = 1,
    OS_KIND_98 = 16,
    OS_KIND_ME = 256,
    OS_KIND_NT4 = 4096,
    OS_KIND_2000 = 0x10000,
    OS_KIND_XP = 0x100000,
    OS_KIND_OTHER = -1,
};

class CAppletApp {
public:
    HINSTANCE m_hInstance{};

    int m_iOsKind = OS_KIND_OTHER;
    AQW_SYSTEM_INFO m_SystemInfo{};
    AQW_ACTION m_GlobalAction{};
    int m_bGlobalActionModified = 0;
    PERF_RATE m_PerfRate{};
    int m_bLimitedUsers = 0;
    int m_bPerProfileActions = 0;
    int m_bAutochange = 0;
    int m_bTrayIcon = 0;
    int m_bTrayProfileIcon = 0;
    int m_bVPMInstalled = 0;
    USHORT m_usUserStatus = 2;
    USHORT m_usActiveID = 0;
    USHORT m_usACStandardID = 0;
    USHORT m_usDCStandardID = 0;
    std::vector<std::unique_ptr<ProfileEntry>> m_Entries;
    ProfileEntry m_Editor;
    CRegistry m_Store;

    // The modeless alarm-program sheet while it is open, and its kind (1 low, 2 critical).
    HWND m_hAlarmSheet{};
    int m_iAlarmSheetKind = 0;

    // The brightness calls of the control library, for the brightness preview.
    AQWMAINCTL_GETBRIGHT m_pGetBright = nullptr;
    AQWMAINCTL_SETBRIGHT m_pSetBright = nullptr;

    // Runs the applet owned by the Control Panel's window, on `startPage` (0 basic, 1 actions).
    void Run(HWND hParent, int startPage);
    // Reads every setting and profile from the store into the snapshot.
    void LoadSettings();
    void FreeEntries();
    ProfileEntry* FindEntry(USHORT usID);
    // Offers a message to the open alarm-program sheet first; true when it took it.
    bool PreTranslateMessage(MSG* pMsg);
    // The applet's string `id`.
    std::string String(UINT id) const;
};

extern CAppletApp theApp;

// The system version, as the applet tells them apart.
int DetermineOsKind();
