// Where the mouse is, for the tray menus.
#pragma once

#include <windef.h>

// The cursor's screen position; where the desktop cannot tell, the notification area's
// corner of the screen.
POINT TrayMenuPoint();
