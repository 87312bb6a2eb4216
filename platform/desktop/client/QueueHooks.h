// The window hooks that message retrieval runs (Hooks.h keeps the chains).
#pragma once

#include <winuser.h>

namespace qw::desktop::hooks {

// WH_KEYBOARD for a keystroke message taken from the queue: true when the hook
// swallows it. With no keyboard yet, posted keystrokes stand in for input.
bool KeyboardSwallows(const MSG& msg, bool remove);
// WH_GETMESSAGE: the thread's hooks see (and may change) what goes to the caller.
void Retrieving(MSG* msg, bool remove);

}  // namespace qw::desktop::hooks
