// Whether Shift is down for the dialog manager's Shift+Tab and the edit's Shift+arrows:
// by the desktop's key state as of the last message retrieved (GetKeyState), or by the
// keyboard messages sent to this thread's dialogs and edits directly, which the desktop
// never saw.
#pragma once

#include <wintypes.h>

namespace qw::user::dialog {

void NoteKey(UINT message, WPARAM key);
bool ShiftHeld();

}  // namespace qw::user::dialog
