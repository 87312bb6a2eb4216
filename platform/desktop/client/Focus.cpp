// SetFocus, SetActiveWindow, BringWindowToTop, SetCapture and their readers.
#include "desktop/client/Focus.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include "desktop/client/ThreadQueue.h"

namespace qw::desktop::focus {
namespace {

// The window this thread last gave the focus to.
thread_local HWND focusedHere;

proto::InputStateReply State() {
    proto::InputStateReply reply;
    ThreadQueue::Current().Call(proto::InputStateRequest{}, &reply);
    return reply;
}

// Sends to a window of this thread, notifies one of another thread.
void Tell(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (ThreadQueue::Current().Owns(hwnd))
        SendMessageA(hwnd, msg, wParam, lParam);
    else
        SendNotifyMessageA(hwnd, msg, wParam, lParam);
}

bool SetWindow(uint32_t which, HWND hwnd, HWND* previous) {
    proto::SetInputWindowReply reply;
    if (!ThreadQueue::Current().CallChecked(proto::SetInputWindowRequest{which, hwnd}, &reply))
        return false;
    *previous = reply.previous;
    return true;
}

WPARAM ActivateParam(WORD how, HWND hwnd) {
    return MAKEWPARAM(how, IsIconic(hwnd) ? 1 : 0);
}

}  // namespace

HWND Root(HWND hwnd) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    for (int depth = 0; depth < 256 && q.Facts(hwnd, &f); ++depth) {
        if (!(f.style & WS_CHILD) || f.parent == 0) return hwnd;
        hwnd = HWND(f.parent);
    }
    return hwnd;
}

HWND ActiveWindow() {
    return State().active;
}
HWND FocusWindow() {
    return State().focus;
}
HWND CaptureWindow() {
    return State().capture;
}

bool Activate(HWND top, WORD how, HWND* previous) {
    ThreadQueue& q = ThreadQueue::Current();
    HWND prev;
    if (!SetWindow(1, top, &prev)) return false;
    if (previous != nullptr) *previous = prev;
    if (prev == top) return true;
    WindowFacts newFacts, oldFacts;
    bool haveNew = q.Facts(top, &newFacts);
    bool haveOld = prev && q.Facts(prev, &oldFacts);
    if (haveOld) {
        Tell(prev, WM_NCACTIVATE, FALSE, 0);
        Tell(prev, WM_ACTIVATE, ActivateParam(WA_INACTIVE, prev), static_cast<LPARAM>(top.value));
        // The application loses activation to another, or to nobody.
        if (haveNew ? oldFacts.pid != newFacts.pid : !top)
            Tell(prev, WM_ACTIVATEAPP, FALSE, static_cast<LPARAM>(newFacts.tid));
    }
    if (!haveNew) return true;
    if (!haveOld || oldFacts.pid != newFacts.pid)
        Tell(top, WM_ACTIVATEAPP, TRUE, haveOld ? static_cast<LPARAM>(oldFacts.tid) : 0);
    Tell(top, WM_NCACTIVATE, TRUE, 0);
    Tell(top, WM_ACTIVATE, ActivateParam(how, top), static_cast<LPARAM>(prev.value));
    return true;
}

bool ActivatesWhenShown(int cmd) {
    switch (cmd) {
        case SW_SHOWNORMAL:
        case SW_SHOWMAXIMIZED:
        case SW_SHOW:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
            return true;
        default:
            return false;
    }
}

void Shown(HWND hwnd) {
    WindowFacts f;
    if (!ThreadQueue::Current().Facts(hwnd, &f) || (f.style & WS_CHILD) ||
        (f.exStyle & WS_EX_NOACTIVATE) || f.messageOnly)
        return;
    Activate(hwnd, WA_ACTIVE);
}

void ActivateOther(HWND leaving) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!q.Facts(leaving, &f) || (f.style & WS_CHILD) || State().active != leaving) return;
    auto takes = [&](HWND h) {
        WindowFacts c;
        if (!h || h == leaving || !q.Facts(h, &c) || c.messageOnly) return false;
        if ((c.style & (WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_CHILD)) != WS_VISIBLE)
            return false;
        return !(c.exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW));
    };
    HWND next;
    if (takes(HWND(f.owner))) {
        next = HWND(f.owner);
    } else {
        for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
            if (takes(h)) {
                next = h;
                break;
            }
    }
    HWND focusNow = State().focus;
    Activate(next, WA_ACTIVE);
    // Nobody to take over: the focus leaves the window too.
    if (!next && focusNow && Root(focusNow) == leaving) SetFocus(HWND());
}

}  // namespace qw::desktop::focus

using namespace qw::desktop;

HWND WINAPI SetFocus(HWND hWnd) {
    ThreadQueue& q = ThreadQueue::Current();
    HWND before;  // what had the focus before this call, activation included
    if (hWnd) {
        WindowFacts f;
        if (!q.Facts(hWnd, &f)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return HWND();
        }
        // The keyboard focus is for windows of the calling thread.
        if (!q.Owns(hWnd)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return HWND();
        }
        // A window in an inactive top-level window activates it first.
        HWND top = focus::Root(hWnd);
        WindowFacts t;
        proto::InputStateReply state = focus::State();
        before = state.focus;
        if (q.Facts(top, &t) && !(t.exStyle & WS_EX_NOACTIVATE) && state.active != top) {
            focus::focusedHere = HWND();
            focus::Activate(top, WA_ACTIVE);
            // The activation gave it the focus already (DefWindowProc's WM_ACTIVATE).
            if (focus::focusedHere == hWnd) return before;
        }
    }
    HWND prev;
    if (!focus::SetWindow(0, hWnd, &prev)) return HWND();
    focus::focusedHere = hWnd;
    if (!before) before = prev;
    if (prev == hWnd) return before;
    if (prev) focus::Tell(prev, WM_KILLFOCUS, static_cast<WPARAM>(hWnd.value), 0);
    if (hWnd) SendMessageA(hWnd, WM_SETFOCUS, static_cast<WPARAM>(prev.value), 0);
    return before;
}

HWND WINAPI GetFocus(void) {
    HWND hwnd = focus::FocusWindow();
    return hwnd && ThreadQueue::Current().Owns(hwnd) ? hwnd : HWND();
}

HWND WINAPI SetActiveWindow(HWND hWnd) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!q.Facts(hWnd, &f)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return HWND();
    }
    if (!q.Owns(hWnd)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return HWND();
    }
    HWND prev;
    if (!focus::Activate(focus::Root(hWnd), WA_ACTIVE, &prev)) return HWND();
    return prev;
}

HWND WINAPI GetActiveWindow(void) {
    HWND hwnd = focus::ActiveWindow();
    return hwnd && ThreadQueue::Current().Owns(hwnd) ? hwnd : HWND();
}

BOOL WINAPI BringWindowToTop(HWND hWnd) {
    return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

HWND WINAPI SetCapture(HWND hWnd) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!q.Owns(hWnd)) {
        SetLastError(q.Facts(hWnd, &f) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return HWND();
    }
    HWND prev;
    if (!focus::SetWindow(2, hWnd, &prev)) return HWND();
    if (prev && prev != hWnd)
        focus::Tell(prev, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(hWnd.value));
    return prev;
}

BOOL WINAPI ReleaseCapture(void) {
    HWND prev;
    if (!focus::SetWindow(2, HWND(), &prev)) return FALSE;
    if (prev) focus::Tell(prev, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND WINAPI GetCapture(void) {
    HWND hwnd = focus::CaptureWindow();
    return hwnd && ThreadQueue::Current().Owns(hwnd) ? hwnd : HWND();
}
