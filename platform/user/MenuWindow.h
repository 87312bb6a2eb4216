// The window of one open popup menu level: class "#32768", top-level, top-most,
// WS_POPUP, shown without being activated; it paints its level and answers the
// tracking's queries.
#pragma once

#include <windef.h>

namespace qw::user::menu {

constexpr char kMenuClass[] = "#32768";

// A shown menu window at `at` of `size`, owned by the calling thread.
HWND CreateMenuWindow(POINT at, SIZE size);

}  // namespace qw::user::menu
