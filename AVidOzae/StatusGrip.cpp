#include "StatusGrip.h"

#include <commctrl.h>
#include <wingdi.h>
#include <winuser.h>

namespace {

// The status bar classs own procedure; the applet has one main dialog at a time.
WNDPROC g_defaultProc = nullptr;
constexpr int kGripSize = 20;

LRESULT CALLBACK GripProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC previous = g_defaultProc;
    if (message == WM_NCDESTROY)
        SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    LRESULT result = CallWindowProcA(previous, bar, message, wParam, lParam);
    if (message == WM_PAINT) {
        RECT client{};
        GetClientRect(bar, &client);
        HDC dc = GetDC(bar);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        RECT grip{client.right - kGripSize, client.bottom - kGripSize, client.right, client.bottom};
        DrawFrameControl(dc, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
        ReleaseDC(bar, dc);
    }
    return result;
}

}  // namespace

void PaintStatusBarAsGrip(HWND bar) {
    if (bar == HWND()) return;
    SendMessageA(bar, SB_SETTEXTA, 0 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(""));
    g_defaultProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GripProc)));
    InvalidateRect(bar, nullptr, TRUE);
}
