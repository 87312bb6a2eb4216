// What DefWindowProc does with the mouse on the frame and caption and with the
// window menu's commands: a press on the close, maximize or minimize button is
// followed until the button goes up and becomes WM_SYSCOMMAND (SC_CLOSE,
// SC_MAXIMIZE or SC_RESTORE, SC_MINIMIZE) only when it goes up over the button; a
// press on the caption or a sizing frame becomes SC_MOVE or SC_SIZE with the hit
// code in the low four bits, as Windows sends them. SC_CLOSE sends WM_CLOSE;
// SC_MINIMIZE, SC_MAXIMIZE and SC_RESTORE show the window so.
#pragma once

#include <winuser.h>

namespace qw::desktop {

// WM_NCLBUTTONDOWN: `hit` the hit-test code, `point` the screen point.
void DefNonClientButtonDown(HWND hwnd, WPARAM hit, LPARAM point);
// WM_NCLBUTTONDBLCLK: on the caption it maximizes or restores a window that has
// WS_MAXIMIZEBOX; on a button it is a press like the first.
void DefNonClientDoubleClick(HWND hwnd, WPARAM hit, LPARAM point);
// WM_SYSCOMMAND.
void DefSysCommand(HWND hwnd, WPARAM command, LPARAM point);

}  // namespace qw::desktop
