// UninstInitialize: refuses while other users are logged on, ends the product's programs,
// takes the product's power scheme out of use and has the settings store delete it, removes
// the user's settings and the installed help file. Every library it needs is loaded by
// name, so the hook works whatever the uninstaller has already removed.
#include "AQWDel.h"

#include <errhandlingapi.h>
#include <fileapi.h>
#include <handleapi.h>
#include <libloaderapi.h>
#include <processthreadsapi.h>
#include <qwexports.h>
#include <shlwapi.h>
#include <synchapi.h>
#include <sysinfoapi.h>
#include <winerror.h>
#include <winnt.h>
#include <winreg.h>
#include <winuser.h>
#include <wtsapi32.h>

#include <cstring>

#include "APwrReg.h"
#include "AQWInstall.h"
#include "AQWMainCtl.h"
#include "AQWTrace.h"

QW_EXPORT_ORDINALS({AQWDEL_ORDINAL_INITIALIZE, "UninstInitialize"},
                   {AQWDEL_ORDINAL_UNINITIALIZE, "UninstUnInitialize"});

namespace {

typedef void(WINAPIV* TRACER)(const char*, int, int, const char*, ...);
typedef BOOL(WINAPI* WTSENUMERATESESSIONSA)(HANDLE, DWORD, DWORD, PWTS_SESSION_INFOA*, DWORD*);
typedef VOID(WINAPI* WTSFREEMEMORY)(PVOID);

AQWTRACE_REPORT g_pfnVerify = nullptr;

// The trace call through the loaded library: this source, its line, the level.
#define DEL_TRACE(level) g_pfnVerify(__FILE__, __LINE__, (level))

constexpr DWORD kProgramEndWait = 30000;

// Windows reports a missing library as ERROR_MOD_NOT_FOUND; a missing file name as
// ERROR_FILE_NOT_FOUND. Either means the system has no terminal services.
bool IsAbsent(DWORD dwError) {
    return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_MOD_NOT_FOUND;
}

// The number of active logon sessions; FALSE when the check itself failed.
BOOL CountLogonSessions(int* pnSessions) {
    *pnSessions = 1;
    OSVERSIONINFOA osvi;
    std::memset(&osvi, 0, sizeof(osvi));
    osvi.dwOSVersionInfoSize = sizeof(osvi);
    if (!GetVersionExA(&osvi)) {
        DEL_TRACE(AQW_TRACE_LEVEL_OS);
        return TRUE;
    }
    // Windows 2000 and earlier have no sessions of other users to count.
    if (osvi.dwPlatformId != VER_PLATFORM_WIN32_NT || osvi.dwMajorVersion <= 4 ||
        osvi.dwMinorVersion == 0)
        return TRUE;

    HMODULE hWts = LoadLibraryA("WTSApi32.dll");
    if (hWts == nullptr) {
        DWORD dwError = GetLastError();
        if (IsAbsent(dwError)) return TRUE;
        DEL_TRACE(AQW_TRACE_LEVEL_OS);
        return FALSE;
    }
    auto pfnEnumerate =
        reinterpret_cast<WTSENUMERATESESSIONSA>(GetProcAddress(hWts, "WTSEnumerateSessionsA"));
    if (pfnEnumerate == nullptr) DEL_TRACE(AQW_TRACE_LEVEL_OS);
    auto pfnFree = reinterpret_cast<WTSFREEMEMORY>(GetProcAddress(hWts, "WTSFreeMemory"));
    if (pfnFree == nullptr) DEL_TRACE(AQW_TRACE_LEVEL_OS);
    if (pfnEnumerate != nullptr && pfnFree != nullptr) {
        PWTS_SESSION_INFOA pSessions = nullptr;
        DWORD dwCount = 0;
        SetLastError(ERROR_SUCCESS);
        if (!pfnEnumerate(WTS_CURRENT_SERVER_HANDLE, 0, 1, &pSessions, &dwCount)) {
            if (GetLastError() != ERROR_SUCCESS) DEL_TRACE(AQW_TRACE_LEVEL_OS);
        } else {
            // A user switched away by fast user switching is still logged on: the
            // session waits disconnected. Listening and idle stations have no user.
            int nLoggedOn = 0;
            for (DWORD i = 0; i < dwCount; ++i)
                if (pSessions[i].State == WTSActive || pSessions[i].State == WTSDisconnected)
                    ++nLoggedOn;
            *pnSessions = nLoggedOn;
            pfnFree(pSessions);
        }
    }
    SetLastError(ERROR_SUCCESS);
    if (!FreeLibrary(hWts) && GetLastError() != ERROR_SUCCESS) {
        DEL_TRACE(AQW_TRACE_LEVEL_OS);
        return FALSE;
    }
    return TRUE;
}

// Closes the top-level window of the class and waits for its program to end.
void CloseProgram(LPCSTR pszClass) {
    HWND hWnd = FindWindowA(pszClass, nullptr);
    if (hWnd == nullptr) return;
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hWnd, &dwProcessId);
    HANDLE hProcess = OpenProcess(SYNCHRONIZE, FALSE, dwProcessId);
    if (hProcess == nullptr) {
        DEL_TRACE(AQW_TRACE_LEVEL_OS);
        return;
    }
    SendMessageA(hWnd, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(hProcess, kProgramEndWait) != WAIT_OBJECT_0)
        DEL_TRACE(AQW_TRACE_LEVEL_LOGIC);
    CloseHandle(hProcess);
}

// Makes another scheme active when the product's is, has the store delete the product's
// scheme and removes the user's settings with it.
void RemoveScheme() {
    HMODULE hStore = LoadLibraryA("APwrReg.dll");
    if (hStore == nullptr) DEL_TRACE(AQW_TRACE_LEVEL_OS);
    HMODULE hControl = LoadLibraryA("AQWMainCtl.dll");
    if (hControl == nullptr) DEL_TRACE(AQW_TRACE_LEVEL_OS);
    APWRREG_RELEASEACTIVEAPWRSCHEME pfnRelease = nullptr;
    APWRREG_DELETEAPWRSCHEME pfnDelete = nullptr;
    AQWMAINCTL_SETACTIVESCHEME pfnSetActive = nullptr;
    if (hStore != nullptr) {
        pfnRelease = reinterpret_cast<APWRREG_RELEASEACTIVEAPWRSCHEME>(
            GetProcAddress(hStore, "ReleaseActiveAPwrScheme"));
        if (pfnRelease == nullptr) DEL_TRACE(AQW_TRACE_LEVEL_OS);
        pfnDelete =
            reinterpret_cast<APWRREG_DELETEAPWRSCHEME>(GetProcAddress(hStore, "DeleteAPwrScheme"));
        if (pfnDelete == nullptr) DEL_TRACE(AQW_TRACE_LEVEL_OS);
    }
    if (hControl != nullptr) {
        pfnSetActive = reinterpret_cast<AQWMAINCTL_SETACTIVESCHEME>(
            GetProcAddress(hControl, "SetActiveScheme"));
        if (pfnSetActive == nullptr) DEL_TRACE(AQW_TRACE_LEVEL_OS);
    }

    do {
        if (pfnRelease == nullptr) break;
        USHORT usRelease = 0, usActive = 0, usOwn = 0;
        if (!pfnRelease(&usRelease, &usActive, &usOwn)) {
            DEL_TRACE(AQW_TRACE_LEVEL_LOGIC);
            break;
        }
        if (usActive == usOwn) {
            if (pfnSetActive == nullptr) break;
            if (!pfnSetActive(&usRelease)) {
                DEL_TRACE(AQW_TRACE_LEVEL_LOGIC);
                break;
            }
        }
        if (pfnDelete == nullptr) break;
        if (!pfnDelete()) {
            DEL_TRACE(AQW_TRACE_LEVEL_LOGIC);
            break;
        }
        LSTATUS rc = SHDeleteKeyA(HKEY_CURRENT_USER, AQW_PRODUCT_KEY);
        if (rc != ERROR_SUCCESS) {
            SetLastError(static_cast<DWORD>(rc));
            DEL_TRACE(AQW_TRACE_LEVEL_OS);
        }
    } while (false);

    if (hControl != nullptr && !FreeLibrary(hControl)) DEL_TRACE(AQW_TRACE_LEVEL_OS);
    if (hStore != nullptr && !FreeLibrary(hStore)) DEL_TRACE(AQW_TRACE_LEVEL_OS);
}

void DeleteHelpFile() {
    char szPath[MAX_PATH];
    UINT uLength = GetWindowsDirectoryA(szPath, sizeof(szPath));
    if (uLength == 0 || uLength >= sizeof(szPath)) {
        DEL_TRACE(AQW_TRACE_LEVEL_OS);
        return;
    }
    static const char kHelp[] = "\\Help\\AVidOzae.chm";
    if (uLength + sizeof(kHelp) > sizeof(szPath)) {
        DEL_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return;
    }
    std::memcpy(szPath + uLength, kHelp, sizeof(kHelp));
    if (!DeleteFileA(szPath) && GetLastError() != ERROR_SUCCESS) DEL_TRACE(AQW_TRACE_LEVEL_OS);
}

}  // namespace

LONG WINAPI UninstInitialize(LONG, LONG, LONG) {
    HMODULE hTrace = LoadLibraryA("AQWTrace.dll");
    if (hTrace == nullptr) return AQWDEL_FAILED;
    auto pfnTracer = reinterpret_cast<TRACER>(GetProcAddress(hTrace, "Tracer"));
    g_pfnVerify = reinterpret_cast<AQWTRACE_REPORT>(GetProcAddress(hTrace, "Verify"));
    if (pfnTracer == nullptr || g_pfnVerify == nullptr) {
        g_pfnVerify = nullptr;
        FreeLibrary(hTrace);
        return AQWDEL_FAILED;
    }

    LONG lResult = AQWDEL_DONE;
    int nSessions = 1;
    if (!CountLogonSessions(&nSessions)) {
        lResult = AQWDEL_FAILED;
    } else if (nSessions > 1) {
        lResult = AQWDEL_OTHER_USERS;
    } else {
        CloseProgram("AQWBattMClass");
        CloseProgram("AQWMainClass");
        RemoveScheme();
        DeleteHelpFile();
    }
    g_pfnVerify = nullptr;
    FreeLibrary(hTrace);
    return lResult;
}

LONG WINAPI UninstUnInitialize(LONG, LONG, LONG) {
    return AQWDEL_DONE;
}
