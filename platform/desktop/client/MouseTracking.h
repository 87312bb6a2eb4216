// TrackMouseEvent's TME_LEAVE for the calling thread: the window it watches, and
// the WM_MOUSELEAVE posted once the mouse leaves its client area.
#pragma once

#include <winuser.h>

namespace qw::desktop::tracking {

// Watches `hwnd` (a window of this thread) until the mouse leaves it.
void Track(HWND hwnd);
void Cancel(HWND hwnd);
HWND Tracked();
// The desktop says the mouse went to another window than `hwnd`.
void Left(HWND hwnd);
// A mouse message of this thread was for `hwnd` at hit-test code `hit`: leaving the
// watched window, or its client area, is leaving.
void Seen(HWND hwnd, int hit);

}  // namespace qw::desktop::tracking
