// Moving a window by its caption and sizing it by its frame with the mouse, as
// Windows does it in the caller of DefWindowProc's SC_MOVE / SC_SIZE: a modal loop
// that holds the capture, WM_ENTERSIZEMOVE first, WM_MOVING or WM_SIZING (the
// proposed rectangle, which the window may change) before each step, the window
// placed at every mouse move, and WM_EXITSIZEMOVE when the button goes up. Sizing
// keeps within WM_GETMINMAXINFO's tracking sizes; Escape puts the window back.
#pragma once

#include <winuser.h>

namespace qw::desktop {

// `edge` WMSZ_LEFT..WMSZ_BOTTOMRIGHT to size, 0 to move; `start` the screen point
// where the button went down.
void MoveSizeLoop(HWND hwnd, int edge, POINT start);

}  // namespace qw::desktop
