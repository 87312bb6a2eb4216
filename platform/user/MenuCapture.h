// The mouse capture for a tracking menu: the menu's first window gets every mouse
// message while it is open (the desktop's SetCapture and ReleaseCapture).
#pragma once

#include <windef.h>

namespace qw::user::menu {

void CaptureMouse(HWND window);
void ReleaseMouse();

}  // namespace qw::user::menu
