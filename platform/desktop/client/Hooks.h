// Window hooks of this process's threads. A hook procedure runs on the thread it
// was set on: WH_CALLWNDPROC and WH_CALLWNDPROCRET around the window procedure of
// every sent message, WH_GETMESSAGE and WH_KEYBOARD when GetMessage or PeekMessage
// takes a message from the queue.
#pragma once

#include <winuser.h>

namespace qw::desktop::hooks {

// True when the calling thread has a hook of this kind (cheap when no hook is set).
bool Any(int idHook);
// Calls the calling thread's chain of `idHook` from its newest hook; 0 without hooks.
LRESULT Call(int idHook, int code, WPARAM wParam, LPARAM lParam);

}  // namespace qw::desktop::hooks
