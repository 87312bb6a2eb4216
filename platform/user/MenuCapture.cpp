// The mouse capture an open menu holds, so every mouse message reaches its loop.
#include "user/MenuCapture.h"

#include <winuser.h>

namespace qw::user::menu {

void CaptureMouse(HWND window) {
    SetCapture(window);
}

void ReleaseMouse() {
    ReleaseCapture();
}

}  // namespace qw::user::menu
