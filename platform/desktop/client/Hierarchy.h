// The window hierarchy as the shared table has it.
#pragma once

#include <winuser.h>

namespace qw::desktop {

// True when `hwnd` is a child, grandchild ... of `ancestor`.
bool IsDescendant(HWND ancestor, HWND hwnd);

}  // namespace qw::desktop
