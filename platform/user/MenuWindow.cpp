// The menu window class "#32768": registered in the process on first use; its
// procedure paints the level it shows and passes queries and WM_CANCELMODE to the
// tracking of its thread.
#include "user/MenuWindow.h"

#include <winuser.h>

#include <mutex>

#include "user/MenuLevel.h"
#include "user/MenuTracker.h"

namespace qw::user::menu {
namespace {

LRESULT CALLBACK MenuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (Level* level = LevelOf(hwnd)) {
                PaintLevel(*level, dc);
                level->painted = true;
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT covers every pixel
        case WM_MOUSEACTIVATE:
            return 3;  // MA_NOACTIVATE: a menu never takes the activation
        case WM_CANCELMODE:
            CancelTracking();
            return 0;
        case WM_COPYDATA:
            return AnswerQuery(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA wc{};
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = MenuProc;
        wc.lpszClassName = kMenuClass;
        RegisterClassA(&wc);
    });
}

}  // namespace

HWND CreateMenuWindow(POINT at, SIZE size) {
    RegisterOnce();
    HWND hwnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, "", WS_POPUP, at.x,
                                at.y, size.cx, size.cy, HWND(), HMENU(), HINSTANCE(), nullptr);
    if (!hwnd) return hwnd;
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return hwnd;
}

}  // namespace qw::user::menu
