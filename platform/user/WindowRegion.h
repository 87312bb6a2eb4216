// A window's region (SetWindowRgn): kept here for clipping the window's device
// contexts, and, for a top-level window, told to the desktop, which cuts what shows
// of the window on the screen and hit-tests by it (server/Screen.h, Screen::InRegion).
#pragma once

#include <windef.h>

namespace qw::user {

// A copy of the window's region in window coordinates (the caller's to delete), or
// null when it has none.
HRGN CopyWindowRegion(HWND hwnd);

}  // namespace qw::user
