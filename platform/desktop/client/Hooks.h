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

// Puts `proc` at the head of thread `tid`'s chain of `idHook`; its handle.
uint32_t Add(uint32_t tid, int idHook, HOOKPROC proc);
// Takes the hook out of its chain; false when there is no such hook.
bool Remove(uint32_t handle);

// Hooks on another process's thread (RemoteHooks.cpp). Set: the HHOOK, or null with
// the last error set. Unhook: false when `hook` is not one of them.
HHOOK SetRemote(int idHook, HOOKPROC proc, HINSTANCE module, DWORD tid);
bool IsRemote(HHOOK hook);
BOOL UnhookRemote(HHOOK hook);

}  // namespace qw::desktop::hooks
