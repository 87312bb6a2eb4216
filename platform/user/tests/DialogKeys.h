// Keys pressed in a dialog as its message loop sees them: each key's messages go
// through IsDialogMessageA, and what TranslateMessage makes of them is pumped the same
// way. "Tab", "Shift+Tab", "Alt+D", "Enter", "Esc", "Down", "Up", "Space", "F1", or a
// single character typed.
#pragma once

#include <winuser.h>

#include <string>
#include <vector>

namespace qw::test {

void PumpDialog(HWND dialog);
void PressKeys(HWND dialog, const std::vector<std::string>& keys);
// The id of the control with the focus; 0 for none.
int FocusId();

}  // namespace qw::test
