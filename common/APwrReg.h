// The settings store APwrReg.dll: every deliverable reads and writes the product's
// settings through CRegistry. The class has no data of its own; all objects of a
// process work on the one store of the machine. Methods return non-zero on success
// and zero on failure, with the reason in the thread's last error. A trailing
// bDefault of 1 asks for the factory value instead of the current one.
#pragma once

#include <wintypes.h>

#include "AQWRecords.h"
#include "PerfRate.h"

#define APWRREG_API __attribute__((visibility("default")))

// Number of the product's power scheme while it has none.
inline constexpr USHORT APWRREG_NO_SCHEME = 0xFFFF;

class APWRREG_API CRegistry {
public:
    // Profile numbers: the active profile, the standard profiles for mains (AC) and
    // battery (DC), and the profiles of the two peak-shift modes.
    int GetActiveID(USHORT* pusID);
    int SetActiveID(USHORT usID);
    int GetACStandardID(USHORT* pusID, int bDefault = 0);
    int GetDCStandardID(USHORT* pusID, int bDefault = 0);
    int SetACStandardID(USHORT usID);
    int SetDCStandardID(USHORT usID);
    int GetPSProfileID(USHORT* pusFirst, USHORT* pusSecond);

    // Profiles, idle times in seconds. Enumeration is in profile-number order; the
    // caller counts the index up from 0 after each success.
    int ReadProfile(USHORT usID, AQW_PROFILE* pProfile, int bDefault = 0);
    int WriteProfile(const AQW_PROFILE* pProfile);
    int AddProfile(const AQW_PROFILE* pProfile, USHORT* pusID);
    int DeleteProfile(USHORT usID);
    int EnumProfile(int* piIndex, AQW_PROFILE* pProfile);
    int GetProfileCount();  // the number of profiles; 0 also on failure

    // The global action block, and whether it (0) or each profile's own (1) applies.
    int ReadAction(AQW_ACTION* pAction, int bDefault = 0);
    int WriteAction(const AQW_ACTION* pAction);
    int CheckActionSetupMethod(int* piMethod);
    int SetActionSetupMethod(int iMethod);

    // Store-level options.
    int CheckAutochangeEnable(int* pbEnable);
    int EnableAutochange(int bEnable);
    int GetTrayIconSetup(int* pbShowIcon, int* pbShowProfileIcon);
    int SetTrayIconSetup(int bShowIcon, int bShowProfileIcon);
    int CheckUserStatus(USHORT* pusStatus);  // 0 administrator, 1 power user, 2 other
    int SetUserStatus(USHORT usStatus);
    int CheckLimitedUserAQWCtrl(int* pbAllowed);
    int SetLimitedUserAQWCtrl(int bAllowed);
    int CheckVPMInstalled(int* pbInstalled);
    int SetVPMInstalled(int bInstalled);
    // Non-zero: the peak-shift profiles are ordinary profiles for this installation.
    int CheckPSUserStatus(int* pbStatus);
    // Whether the visual theme is active (the theme library's answer; 0 without it).
    int CheckThemeActive(int* pbActive);

    // The machine: its description as the resident manager stored it, the factory
    // defaults, the gauge weights.
    int GetASystemInfo(AQW_SYSTEM_INFO* pInfo);
    int SetASystemInfo(const AQW_SYSTEM_INFO* pInfo);
    int GetADefaultInfo(AQW_DEFAULT_INFO* pInfo);
    int ReadPerfRate(PERF_RATE* pRate);
    // Fits every stored profile and the global action block to the stored system
    // information.
    int CorrectProfileSetting();

    // The operating system's power schemes: the active one and the product's own.
    int GetSchemeID(USHORT* pusActive, USHORT* pusOwn);
    // Creates the product's scheme unless the stored number names one; *pusCreated
    // non-zero when it was made now.
    int CreateAPwrScheme(USHORT* pusCreated);

    // Installation folder (no trailing backslash) and version text. *pdwSize is the
    // buffer's size on entry and the bytes with the terminator on return; a buffer
    // too small fails with ERROR_MORE_DATA.
    int GetAQWInstallPath(LPSTR pszPath, DWORD* pdwSize);
    int GetAqwVersion(LPSTR pszVersion, DWORD* pdwSize);

    // The settings file. Export writes the current settings, or with iFlag 1 the
    // factory settings. Import checks the whole file first and then replaces the
    // settings in one step; a file it refuses changes nothing.
    int ExportAPwrSetting(LPCSTR pszPath, int iFlag);
    int ImportAPwrSetting(LPCSTR pszPath);
    // Decodes the file's binary text; returns the number of bytes, 0 when the text
    // is no binary text or does not fit in dwSize bytes.
    int StrToBinary(LPCSTR pszText, LPBYTE pbData, DWORD dwSize);
};

extern "C" {
// Once per process before the first store call, and once at its end.
APWRREG_API int OpenDll(void);
APWRREG_API int CloseDll(void);
// For the uninstaller: a scheme to make active instead of the product's, the active
// scheme and the product's scheme.
APWRREG_API int ReleaseActiveAPwrScheme(USHORT* pusRelease, USHORT* pusActive, USHORT* pusOwn);
// Deletes the product's power scheme.
APWRREG_API int DeleteAPwrScheme(void);
}

typedef int (*APWRREG_RELEASEACTIVEAPWRSCHEME)(USHORT*, USHORT*, USHORT*);
typedef int (*APWRREG_DELETEAPWRSCHEME)(void);
