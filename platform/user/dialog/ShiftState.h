// Whether Shift is down, as the keyboard messages this thread handled told it (the
// dialog manager's Shift+Tab, the edit's Shift+arrows). A stand-in until the desktop
// keeps the key states (GetKeyState); then it asks that.
#pragma once

#include <wintypes.h>

namespace qw::user::dialog {

void NoteKey(UINT message, WPARAM key);
bool ShiftHeld();

}  // namespace qw::user::dialog
