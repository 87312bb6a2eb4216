// Application-linked profiles: while a program named in a profile's link is in the
// foreground, that profile is active; when the foreground moves to a program without a
// link, the profile from before comes back. The object only posts
// "WM_AQW_PROFILE_CHANGE" to the main window, which switches.
#pragma once

#include <synchapi.h>
#include <windef.h>
#include <winuser.h>

#include "APwrReg.h"

// The main window's timer of the polling below.
#define TIMER_APP_ASSOC 5

class CAppAssoc {
public:
    CAppAssoc();
    CAppAssoc(const CAppAssoc&) = delete;
    CAppAssoc& operator=(const CAppAssoc&) = delete;
    ~CAppAssoc();

    // With at least one linked profile: the foreground hook, and the current foreground
    // window evaluated once. Without: no hook.
    void Start(HWND hMainWnd);
    void Stop();
    BOOL IsHooked() const { return m_hHook != HWINEVENTHOOK(); }

    // The profile linked to the window's program, or 0.
    USHORT Evaluate(HWND hWnd);
    void SwitchTo(USHORT usProfileID);
    // TRUE when it asked for a profile.
    BOOL SwitchBack();
    BOOL IsLinked() const { return m_bLinked; }
    // Timer 5.
    void Tick();

private:
    static void CALLBACK ForegroundChanged(HWINEVENTHOOK hHook, DWORD event, HWND hWnd,
                                           LONG idObject, LONG idChild, DWORD idThread,
                                           DWORD dwTime);
    void OnForeground(HWND hWnd);
    void StartPolling(HWND hAwaited);
    void StopPolling();
    BOOL ProgramName(HWND hWnd, char* pszName, size_t cbName);
    BOOL PostProfile(USHORT usProfileID);

    HWND m_hMainWnd{};
    HWINEVENTHOOK m_hHook{};
    BOOL m_bLinked = FALSE;
    USHORT m_usSavedID = 0;
    BYTE m_bySavedSource = 0;
    BOOL m_bPolling = FALSE;
    HWND m_hLastSeen{};
    HWND m_hAwaited{};
    CRITICAL_SECTION m_Lock;
    CRegistry m_Registry;
    UINT m_nProfileChange = 0;
};
