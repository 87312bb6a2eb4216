// What DefWindowProc does with the messages of input, focus and activation.
#pragma once

#include <winuser.h>

namespace qw::desktop {

// True for WM_NCHITTEST, WM_MOUSEACTIVATE, WM_SETCURSOR, WM_ACTIVATE, WM_NCACTIVATE,
// WM_SYSKEYDOWN, WM_SYSCOMMAND and WM_CANCELMODE.
bool IsInputDefault(UINT msg);
// WM_NCHITTEST from the window's rectangles and styles; WM_MOUSEACTIVATE and
// WM_SETCURSOR asked of the parent first; WM_ACTIVATE gives the window the focus;
// Alt+F4 is WM_SYSCOMMAND(SC_CLOSE) to the top-level window, which is WM_CLOSE;
// WM_CANCELMODE releases the window's capture.
LRESULT DefInputMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace qw::desktop
