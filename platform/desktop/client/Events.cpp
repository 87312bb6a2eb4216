// The foreground window and accessibility events, delivered out of context:
// the hook's procedure runs on the installing thread, from its message calls.
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include "desktop/client/Focus.h"
#include "desktop/client/ThreadQueue.h"
#include "kernel/Unsupported.h"

using namespace qw::desktop;

HWND WINAPI GetForegroundWindow(void) {
    const SharedWindowTable* table = ThreadQueue::Current().Table();
    if (table == nullptr) return HWND();
    return HWND(table->foreground.load(std::memory_order_acquire));
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts facts;
    if (!q.Facts(hWnd, &facts)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The foreground window is the active one: it hears its activation (Focus.h).
    if (facts.messageOnly) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return focus::Activate(focus::Root(hWnd), WA_ACTIVE) ? TRUE : FALSE;
}

HWINEVENTHOOK WINAPI SetWinEventHook(DWORD eventMin, DWORD eventMax, HMODULE hmodWinEventProc,
                                     WINEVENTPROC pfnWinEventProc, DWORD idProcess, DWORD idThread,
                                     DWORD dwFlags) {
    if (pfnWinEventProc == nullptr) {
        SetLastError(ERROR_INVALID_FILTER_PROC);
        return HWINEVENTHOOK();
    }
    if (dwFlags & WINEVENT_INCONTEXT) {
        // An in-context hook runs inside the processes that raise the events; only
        // out-of-context delivery is done.
        SetLastError(hmodWinEventProc ? qw::UnsupportedError("SetWinEventHook: WINEVENT_INCONTEXT")
                                      : ERROR_HOOK_NEEDS_HMOD);
        return HWINEVENTHOOK();
    }
    if (dwFlags & ~DWORD(WINEVENT_SKIPOWNTHREAD | WINEVENT_SKIPOWNPROCESS)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return HWINEVENTHOOK();
    }
    ThreadQueue& q = ThreadQueue::Current();
    proto::HookEventsReply reply;
    if (!q.CallChecked(proto::HookEventsRequest{eventMin, eventMax, idProcess, idThread, dwFlags},
                       &reply))
        return HWINEVENTHOOK();
    q.WinEvents().AddHook(reply.hook, pfnWinEventProc);
    return HWINEVENTHOOK(reply.hook);
}

BOOL WINAPI UnhookWinEvent(HWINEVENTHOOK hWinEventHook) {
    ThreadQueue& q = ThreadQueue::Current();
    proto::UnhookEventsReply reply;
    if (!q.CallChecked(proto::UnhookEventsRequest{hWinEventHook.value}, &reply)) return FALSE;
    q.WinEvents().RemoveHook(hWinEventHook.value);
    return TRUE;
}
