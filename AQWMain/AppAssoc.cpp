// The application link. Everything runs on the main window's thread: the hook is out of
// context, so its callback comes through that thread's message loop, as the timer does.
#include "AppAssoc.h"

#include <errhandlingapi.h>
#include <fileapi.h>
#include <handleapi.h>
#include <lstring.h>
#include <processthreadsapi.h>
#include <psapi.h>
#include <systempower.h>
#include <tlhelp32.h>
#include <winerror.h>

#include <cstring>

#include "AQWMessages.h"
#include "AQWTrace.h"
#include "Qualify.h"

namespace {

constexpr UINT kPollMs = 2000;

// The one object the hook's callback reaches (a hook procedure has no context).
CAppAssoc* g_pHooked = nullptr;

// The text after the last path separator.
const char* FilePart(const char* path) {
    const char* slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

// The long, then the full form of a path; false when the long form fails, unless
// `keepMissing` and the file is only not there.
bool Expand(const char* path, char* out, DWORD size, bool keepMissing) {
    char longPath[MAX_PATH];
    DWORD n = GetLongPathNameA(path, longPath, sizeof longPath);
    if (n == 0 || n >= sizeof longPath) {
        DWORD error = GetLastError();
        if (!keepMissing || n != 0 ||
            (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND))
            return false;
        std::strncpy(longPath, path, sizeof longPath - 1);
        longPath[sizeof longPath - 1] = '\0';
    }
    n = GetFullPathNameA(longPath, size, out, nullptr);
    return n != 0 && n < size;
}

BYTE PowerSource() {
    SYSTEM_POWER_STATUS status{};
    if (!GetSystemPowerStatus(&status)) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return 255;
    }
    return status.ACLineStatus;
}

}  // namespace

CAppAssoc::CAppAssoc() {
    InitializeCriticalSection(&m_Lock);
    m_nProfileChange = RegisterWindowMessageA(AQW_MSG_PROFILE_CHANGE);
    if (m_nProfileChange == 0) AQW_TRACE(AQW_TRACE_LEVEL_OS);
}

CAppAssoc::~CAppAssoc() {
    Stop();
    DeleteCriticalSection(&m_Lock);
}

void CAppAssoc::Start(HWND hMainWnd) {
    m_hMainWnd = hMainWnd;
    bool linked = false;
    AQW_PROFILE profile{};
    for (int index = 0; !linked && m_Registry.EnumProfile(&index, &profile); ++index)
        linked = profile.Interlock[0] != '\0';
    if (!linked) {
        Stop();
        return;
    }
    if (!m_hHook) {
        m_hHook = SetWinEventHook(1, 0x7FFFFFFF, HMODULE(), &CAppAssoc::ForegroundChanged, 0, 0,
                                  WINEVENT_OUTOFCONTEXT);
        if (!m_hHook) {
            AQW_TRACE(AQW_TRACE_LEVEL_OS);
            return;
        }
        g_pHooked = this;
    }
    if (HWND foreground = GetForegroundWindow()) {
        if (USHORT usID = Evaluate(foreground)) SwitchTo(usID);
    }
}

void CAppAssoc::Stop() {
    StopPolling();
    if (!m_hHook) return;
    if (!UnhookWinEvent(m_hHook)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    m_hHook = HWINEVENTHOOK();
    if (g_pHooked == this) g_pHooked = nullptr;
}

void CALLBACK CAppAssoc::ForegroundChanged(HWINEVENTHOOK, DWORD event, HWND hWnd, LONG, LONG, DWORD,
                                           DWORD) {
    if (event == EVENT_SYSTEM_FOREGROUND && g_pHooked) g_pHooked->OnForeground(hWnd);
}

void CAppAssoc::OnForeground(HWND hWnd) {
    HWND foreground = GetForegroundWindow();
    // The window that asked for the foreground has not got it yet: watch for it.
    if (foreground != hWnd) StartPolling(hWnd);
    USHORT usID = foreground ? Evaluate(foreground) : 0;
    if (usID)
        SwitchTo(usID);
    else
        SwitchBack();
}

BOOL CAppAssoc::ProgramName(HWND hWnd, char* pszName, size_t cbName) {
    DWORD pid = 0;
    if (!GetWindowThreadProcessId(hWnd, &pid) || pid == 0) return FALSE;
    if (IsConsumerSecondEdition()) {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE) {
            AQW_TRACE(AQW_TRACE_LEVEL_OS);
            return FALSE;
        }
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof entry;
        BOOL found = FALSE;
        for (BOOL more = Process32First(snapshot, &entry); more && !found;
             more = Process32Next(snapshot, &entry)) {
            if (entry.th32ProcessID != pid) continue;
            size_t length = strnlen(entry.szExeFile, sizeof entry.szExeFile);
            found = length < cbName && length < sizeof entry.szExeFile;
            if (found) std::memcpy(pszName, entry.szExeFile, length + 1);
        }
        CloseHandle(snapshot);
        return found;
    }
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process) return FALSE;
    DWORD n = GetModuleBaseNameA(process, HMODULE(), pszName, static_cast<DWORD>(cbName));
    CloseHandle(process);
    // A name that does not fit in the buffer gives no match.
    return n != 0 && n < cbName - 1;
}

USHORT CAppAssoc::Evaluate(HWND hWnd) {
    char program[MAX_PATH], programFull[MAX_PATH];
    if (!ProgramName(hWnd, program, sizeof program)) return 0;
    if (!Expand(program, programFull, sizeof programFull, true)) return 0;
    USHORT usMatch = 0;
    BOOL bBatteryOnly = FALSE;
    AQW_PROFILE profile{};
    for (int index = 0; !usMatch && m_Registry.EnumProfile(&index, &profile); ++index) {
        profile.Interlock[sizeof profile.Interlock - 1] = '\0';
        if (profile.Interlock[0] == '\0') continue;
        char linkFull[MAX_PATH];
        if (!Expand(profile.Interlock, linkFull, sizeof linkFull, false)) continue;
        if (lstrcmpiA(FilePart(linkFull), FilePart(programFull)) != 0) continue;
        usMatch = profile.Profile.usProfileID;
        bBatteryOnly = profile.Profile.ulInterlockOnBatteryOnly != 0;
    }
    if (usMatch && bBatteryOnly && PowerSource() == 1) return 0;
    return usMatch;
}

BOOL CAppAssoc::PostProfile(USHORT usProfileID) {
    if (::PostMessageA(m_hMainWnd, m_nProfileChange, usProfileID, 0)) return TRUE;
    AQW_TRACE(AQW_TRACE_LEVEL_OS);
    return FALSE;
}

void CAppAssoc::SwitchTo(USHORT usProfileID) {
    StopPolling();
    if (!m_bLinked) {
        if (!m_Registry.GetActiveID(&m_usSavedID)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        m_bySavedSource = PowerSource();
    }
    PostProfile(usProfileID);
    m_bLinked = TRUE;
}

BOOL CAppAssoc::SwitchBack() {
    if (!m_bLinked) return FALSE;
    int bAuto = 0;
    if (!m_Registry.CheckAutochangeEnable(&bAuto)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    BYTE bySource = PowerSource();
    if (bAuto == 1 && bySource != m_bySavedSource) {
        USHORT usStandard = 0;
        BOOL bKnown = TRUE;
        if (bySource == 1) {
            if (!m_Registry.GetACStandardID(&usStandard)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        } else if (bySource == 0 || bySource == 2 || bySource == 255) {
            if (!m_Registry.GetDCStandardID(&usStandard)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        } else {
            AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            bKnown = FALSE;
        }
        m_bLinked = FALSE;
        return bKnown && PostProfile(usStandard);
    }
    // A saved profile that has been deleted meanwhile is not switched back to.
    AQW_PROFILE profile{};
    BOOL bPosted = m_Registry.ReadProfile(m_usSavedID, &profile) && PostProfile(m_usSavedID);
    m_bLinked = FALSE;
    return bPosted;
}

void CAppAssoc::StartPolling(HWND hAwaited) {
    EnterCriticalSection(&m_Lock);
    if (!m_bPolling && !SetTimer(m_hMainWnd, TIMER_APP_ASSOC, kPollMs, nullptr))
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
    m_bPolling = TRUE;
    m_hLastSeen = GetForegroundWindow();
    m_hAwaited = hAwaited;
    LeaveCriticalSection(&m_Lock);
}

void CAppAssoc::StopPolling() {
    EnterCriticalSection(&m_Lock);
    if (m_bPolling) KillTimer(m_hMainWnd, TIMER_APP_ASSOC);
    m_bPolling = FALSE;
    m_hLastSeen = HWND();
    m_hAwaited = HWND();
    LeaveCriticalSection(&m_Lock);
}

void CAppAssoc::Tick() {
    EnterCriticalSection(&m_Lock);
    if (!m_bPolling) {
        LeaveCriticalSection(&m_Lock);
        KillTimer(m_hMainWnd, TIMER_APP_ASSOC);
        return;
    }
    HWND foreground = GetForegroundWindow();
    HWND lastSeen = m_hLastSeen;
    bool stop = foreground == m_hAwaited || !IsWindow(m_hAwaited);
    if (foreground != lastSeen) m_hLastSeen = foreground;
    LeaveCriticalSection(&m_Lock);
    if (stop) StopPolling();
    if (foreground != lastSeen) {
        USHORT usID = foreground ? Evaluate(foreground) : 0;
        if (usID)
            SwitchTo(usID);
        else
            SwitchBack();
        EnterCriticalSection(&m_Lock);
        if (m_bPolling) m_hLastSeen = foreground;
        LeaveCriticalSection(&m_Lock);
    }
}
