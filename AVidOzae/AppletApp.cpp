#include "AppletApp.h"

#include <libloaderapi.h>
#include <objbase.h>
#include <sysinfoapi.h>
#include <winuser.h>

#include <cstdio>
#include <string>

#include "AQWMessages.h"
#include "AQWTrace.h"
#include "MainSheet.h"
#include "ProfileIcon.h"
#include "resource.h"

CAppletApp theApp;

int DetermineOsKind() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) return OS_KIND_OTHER;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        if (info.dwMinorVersion == 0) return OS_KIND_95;
        if (info.dwMinorVersion == 10) return OS_KIND_98;
        if (info.dwMinorVersion == 90) return OS_KIND_ME;
        return OS_KIND_OTHER;
    }
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        if (info.dwMajorVersion == 4) return OS_KIND_NT4;
        if (info.dwMajorVersion == 5) return info.dwMinorVersion == 0 ? OS_KIND_2000 : OS_KIND_XP;
    }
    return OS_KIND_OTHER;
}

std::string CAppletApp::String(UINT id) const {
    char text[1024];
    int length = LoadStringA(m_hInstance, id, text, sizeof text);
    return length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();
}

void CAppletApp::LoadSettings() {
    if (!m_Store.GetASystemInfo(&m_SystemInfo)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!m_Store.ReadAction(&m_GlobalAction, 0)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    m_bGlobalActionModified = 0;
    if (!m_Store.CheckLimitedUserAQWCtrl(&m_bLimitedUsers)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!m_Store.CheckActionSetupMethod(&m_bPerProfileActions)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!m_Store.CheckAutochangeEnable(&m_bAutochange)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!m_Store.GetTrayIconSetup(&m_bTrayIcon, &m_bTrayProfileIcon))
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!m_Store.CheckVPMInstalled(&m_bVPMInstalled)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!m_Store.CheckUserStatus(&m_usUserStatus)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!m_Store.GetActiveID(&m_usActiveID)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!m_Store.GetACStandardID(&m_usACStandardID, 0)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!m_Store.GetDCStandardID(&m_usDCStandardID, 0)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!m_Store.ReadPerfRate(&m_PerfRate)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);

    int index = 0;
    auto entry = std::make_unique<ProfileEntry>();
    while (m_Store.EnumProfile(&index, &entry->Profile)) {
        ++index;
        entry->iFlags = 0;
        IdleTimesToSteps(entry.get());
        entry->hIcon = BuildProfileIcon(m_hInstance, entry->Profile.Icon, 32);
        if (entry->Profile.Profile.usProfileID == m_usActiveID) {
            if (m_Editor.hIcon) DestroyIcon(m_Editor.hIcon);
            m_Editor = *entry;
            m_Editor.hIcon = BuildProfileIcon(m_hInstance, entry->Profile.Icon, 32);
        }
        m_Entries.push_back(std::move(entry));
        entry = std::make_unique<ProfileEntry>();
    }
}

void CAppletApp::FreeEntries() {
    for (auto& entry : m_Entries)
        if (entry->hIcon) DestroyIcon(entry->hIcon);
    m_Entries.clear();
    if (m_Editor.hIcon) DestroyIcon(m_Editor.hIcon);
    m_Editor = ProfileEntry{};
}

ProfileEntry* CAppletApp::FindEntry(USHORT usID) {
    for (auto& entry : m_Entries)
        if (entry->Profile.Profile.usProfileID == usID) return entry.get();
    return nullptr;
}

bool CAppletApp::PreTranslateMessage(MSG* pMsg) {
    if (!m_hAlarmSheet) return false;
    if (!IsWindow(m_hAlarmSheet)) {
        m_hAlarmSheet = HWND();
        m_iAlarmSheetKind = 0;
        static const UINT alarmTask = RegisterWindowMessageA(AQW_MSG_ALARM_TASK);
        if (HWND resident = FindWindowA(AQW_MAIN_CLASS, AQW_MAIN_TITLE))
            PostMessageA(resident, alarmTask, 0, 0);
        return false;
    }
    return IsDialogMessageA(m_hAlarmSheet, pMsg) != FALSE;
}

void CAppletApp::Run(HWND hParent, int startPage) {
    m_iOsKind = DetermineOsKind();
    if (!OpenDll()) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    m_usUserStatus = 2;
    bool statusFailed = !m_Store.CheckUserStatus(&m_usUserStatus);
    if (statusFailed) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!m_Store.CheckLimitedUserAQWCtrl(&m_bLimitedUsers)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);

    if ((m_usUserStatus == 2 || statusFailed) && !m_bLimitedUsers) {
        MessageBoxA(HWND(), String(IDS_NO_ACCESS).c_str(), String(IDS_NO_ACCESS_CAPTION).c_str(),
                    MB_OK);
        CloseDll();
        return;
    }
    if (FindWindowA(AQW_MAIN_CLASS, AQW_MAIN_TITLE) == HWND()) {
        bool windows9x =
            m_iOsKind == OS_KIND_95 || m_iOsKind == OS_KIND_98 || m_iOsKind == OS_KIND_ME;
        std::string panel = String(windows9x ? IDS_POWER_OPTIONS_9X : IDS_POWER_OPTIONS_NT);
        std::string format = String(IDS_NOT_LOADED);
        std::string text(format.size() + panel.size() + 1, '\0');
        int length = std::snprintf(text.data(), text.size(), format.c_str(), panel.c_str());
        text.resize(length > 0 ? static_cast<size_t>(length) : 0);
        MessageBoxA(HWND(), text.c_str(), String(IDS_APPLET_NAME).c_str(), MB_OK);
        CloseDll();
        return;
    }
    HMODULE control = LoadLibraryA("AQWMainCtl.dll");
    if (control == nullptr) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        CloseDll();
        return;
    }
    m_pGetBright = reinterpret_cast<AQWMAINCTL_GETBRIGHT>(GetProcAddress(control, "GetBright"));
    m_pSetBright = reinterpret_cast<AQWMAINCTL_SETBRIGHT>(GetProcAddress(control, "SetBright"));
    if (m_pGetBright == nullptr || m_pSetBright == nullptr) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        FreeLibrary(control);
        CloseDll();
        return;
    }
    LoadSettings();
    if (FAILED(CoInitialize(nullptr))) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        FreeEntries();
        FreeLibrary(control);
        CloseDll();
        return;
    }

    CMainSheet sheet(hParent, startPage);
    sheet.DoModal();

    FreeEntries();
    CoUninitialize();
    CloseDll();
    m_pGetBright = nullptr;
    m_pSetBright = nullptr;
    if (!FreeLibrary(control)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
}
