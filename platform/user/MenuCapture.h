// The mouse capture for a tracking menu: the menu's first window gets every mouse
// message while it is open. The desktop keeps capture (SetCapture, ReleaseCapture);
// where this process's desktop has no capture yet, these do nothing and the menu sees
// the mouse messages that reach its windows.
#pragma once

#include <windef.h>

namespace qw::user::menu {

void CaptureMouse(HWND window);
void ReleaseMouse();

}  // namespace qw::user::menu
