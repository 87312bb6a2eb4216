// CBattMeter: AQWBattM.exe's one object. Its hidden window "AQWBattMWindow" keeps the
// hooks of APwrCfg.dll on the system's battery meter: it installs them at start, retries
// every second (timer 0) while the meter does not exist yet, installs them again whenever
// the taskbar is recreated, and removes them when the window is destroyed or the session
// ends.
#pragma once

#include <windef.h>

#include "APwrReg.h"

class CBattMeter {
public:
    CBattMeter();   // opens the settings store
    ~CBattMeter();  // unregisters the window class and closes the store

    // The whole program: 0 when it ran (or had nothing to do), 1 when it could not start.
    int Run(HINSTANCE hInstance);

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void InstallHooks();
    void End();

    using InstallHook = int (*)(int);

    HINSTANCE m_hInstance{};
    HWND m_hWnd{};
    bool m_bTimerRunning = false;
    bool m_bClassRegistered = false;
    bool m_bEnded = false;
    UINT m_uTaskbarCreated = 0;
    HMODULE m_hHookLibrary{};
    InstallHook m_pInstallHookProc = nullptr;
    CRegistry m_Registry;
};
