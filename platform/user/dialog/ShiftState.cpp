/*
 * Keeps one flag per thread, which NoteKey sets and clears from Shift messages, and ShiftHeld
 * combines it with GetKeyState's answer.
 */
#include "user/dialog/ShiftState.h"

#include <winuser.h>

namespace qw::user::dialog {
namespace {
thread_local bool shift = false;
}

void NoteKey(UINT message, WPARAM key) {
    if (key != VK_SHIFT) return;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) shift = true;
    if (message == WM_KEYUP || message == WM_SYSKEYUP) shift = false;
}

bool ShiftHeld() {
    return shift || GetKeyState(VK_SHIFT) < 0;
}

}  // namespace qw::user::dialog
