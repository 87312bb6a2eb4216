#include "BattMeter.h"

#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <winuser.h>

#include "AQWTrace.h"

namespace {

constexpr const char* kClassName = "AQWBattMClass";
constexpr const char* kWindowName = "AQWBattMWindow";
constexpr UINT_PTR kRetryTimer = 0;
constexpr UINT kRetryMs = 1000;
constexpr int kHookInstall = 0, kHookRemove = 1, kHookNoMeter = 2;
constexpr WORD kInstallHookOrdinal = 5;

}  // namespace

CBattMeter::CBattMeter() {
    if (!OpenDll()) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    m_uTaskbarCreated = RegisterWindowMessageA("TaskbarCreated");
}

CBattMeter::~CBattMeter() {
    if (m_bClassRegistered && !UnregisterClassA(kClassName, m_hInstance))
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
    if (m_hHookLibrary) FreeLibrary(m_hHookLibrary);
    CloseDll();
}

int CBattMeter::Run(HINSTANCE hInstance) {
    m_hInstance = hInstance;
    if (!m_hInstance) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return 1;
    }
    if (FindWindowA(kClassName, nullptr)) return 0;  // one copy runs
    USHORT usStatus = 0;
    if (!m_Registry.CheckUserStatus(&usStatus)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return 1;
    }
    if (usStatus == 2) return 0;  // an ordinary user: nothing to guard

    m_hHookLibrary = LoadLibraryA("APwrCfg.dll");
    if (m_hHookLibrary)
        m_pInstallHookProc = reinterpret_cast<InstallHook>(
            GetProcAddress(m_hHookLibrary, MAKEINTRESOURCEA(kInstallHookOrdinal)));
    if (!m_pInstallHookProc) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return 1;
    }

    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = m_hInstance;
    wc.lpszClassName = kClassName;
    if (!RegisterClassA(&wc)) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return 1;
    }
    m_bClassRegistered = true;
    m_hWnd = CreateWindowExA(0, kClassName, kWindowName, 0, 0, 0, 0, 0, HWND(), HMENU(),
                             m_hInstance, this);
    if (!m_hWnd) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return 1;
    }
    InstallHooks();
    MSG msg;
    while (GetMessageA(&msg, HWND(), 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // After the end of the session the window is still there; the class goes only with it.
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    m_hWnd = HWND();
    return 0;
}

void CBattMeter::InstallHooks() {
    if (m_bTimerRunning) {
        KillTimer(m_hWnd, kRetryTimer);
        m_bTimerRunning = false;
    }
    if (m_pInstallHookProc(kHookInstall) != kHookNoMeter) return;
    // The battery meter is not there yet: look again in a second.
    if (SetTimer(m_hWnd, kRetryTimer, kRetryMs, nullptr) || GetLastError() == 0)
        m_bTimerRunning = true;
    else
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
}

void CBattMeter::End() {
    if (m_bEnded) return;
    m_bEnded = true;
    if (m_bTimerRunning) KillTimer(m_hWnd, kRetryTimer);
    m_bTimerRunning = false;
    m_pInstallHookProc(kHookRemove);
    PostQuitMessage(0);
}

LRESULT CALLBACK CBattMeter::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        return 0;
    }
    auto* self = reinterpret_cast<CBattMeter*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(hwnd, msg, wParam, lParam);
    return self->Handle(hwnd, msg, wParam, lParam);
}

LRESULT CBattMeter::Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER || (msg == m_uTaskbarCreated && m_uTaskbarCreated != 0)) {
        InstallHooks();
        return 0;
    }
    if (msg == WM_DESTROY || (msg == WM_ENDSESSION && wParam)) {
        End();
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
