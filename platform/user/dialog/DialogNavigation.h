// The order the dialog keyboard walks: a dialog's controls with those of nested
// control parents (pages) in their places.
#pragma once

#include <winuser.h>

#include <vector>

namespace qw::user::dialog {

std::vector<HWND> ControlsOf(HWND dialog);
// Shown (WS_VISIBLE) and not disabled, by its own style: a dialog that is not shown yet
// still has a tab order.
bool Reachable(HWND control);
UINT DialogCode(HWND control);

}  // namespace qw::user::dialog
