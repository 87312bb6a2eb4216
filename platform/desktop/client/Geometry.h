// Window rectangles as the thread that owns a window changes them: placement
// with its messages (WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO, WM_WINDOWPOSCHANGED,
// WM_MOVE, WM_SIZE) in Windows' order, and what DefWindowProc does with them.
#pragma once

#include <winuser.h>

namespace qw::desktop {

// GetDesktopWindow's handle: the screen. Its low word is one that no window gets.
constexpr uint32_t kDesktopWindow = 0x00010000;

// SetWindowPos for a window of the calling thread.
BOOL PlaceOwn(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

// At creation, before WM_NCCREATE: asks the window for its limits (when Windows
// does), keeps its size within them, and fills the position and size that
// CREATESTRUCT reports.
void PlaceAtCreation(HWND hwnd, CREATESTRUCTA* cs);
// After WM_CREATE: WM_SIZE, then WM_MOVE, with the client area as it is.
void TellSizeAndPosition(HWND hwnd);

// DefWindowProc's part.
void DefPositionChanging(HWND hwnd, WINDOWPOS* pos);
void DefPositionChanged(HWND hwnd, const WINDOWPOS* pos);
// WM_NCCALCSIZE: `rect`, the proposed window rectangle (the first of NCCALCSIZE_PARAMS),
// becomes the client rectangle that the window's frame and caption leave.
void DefCalcSize(HWND hwnd, RECT* rect);

}  // namespace qw::desktop
