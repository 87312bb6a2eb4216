// The cursor, the key state and TrackMouseEvent (winuser.h).
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include <cstring>

#include "desktop/client/KeyState.h"
#include "desktop/client/MouseTracking.h"
#include "desktop/client/ThreadQueue.h"
#include "desktop/protocol/InputKinds.h"
#include "kernel/Unsupported.h"

using namespace qw::desktop;

namespace {

// Held per thread and null at first, so a cursor set in one thread does not show up in another
// thread's GetCursor.
thread_local HCURSOR cursor;

// Asks the desktop afresh on each call, so the pointer position and the keys come from one reply.
// *reply is to be read only after true.
bool DesktopState(proto::InputStateReply* reply) {
    return ThreadQueue::Current().Call(proto::InputStateRequest{}, reply);
}

}  // namespace

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
    if (lpPoint == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    proto::InputStateReply reply;
    // Nothing is written to lpPoint until the reply is in, so a failed call leaves the caller's
    // point as it was.
    if (!DesktopState(&reply)) return FALSE;
    *lpPoint = POINT{reply.x, reply.y};
    return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y) {
    // Moving the cursor is a mouse move, as on Windows: the window under it hears it.
    proto::InjectReply reply;
    return ThreadQueue::Current().CallChecked(
               proto::InjectRequest{static_cast<uint32_t>(proto::InputKind::Move), X, Y, 0, 0},
               &reply)
               ? TRUE
               : FALSE;
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
    // Nothing draws a cursor: the thread's choice is kept for GetCursor.
    HCURSOR previous = cursor;
    cursor = hCursor;
    return previous;
}

HCURSOR WINAPI GetCursor(void) {
    return cursor;
}

HWND WINAPI WindowFromPoint(POINT Point) {
    proto::WindowAtReply reply;
    if (!ThreadQueue::Current().Call(proto::WindowAtRequest{Point.x, Point.y}, &reply))
        return HWND();
    return reply.hwnd;
}

SHORT WINAPI GetKeyState(int nVirtKey) {
    // The thread's key state moves on as InputQueue::Take removes input, so this answers for the
    // messages already taken, not for the present moment. A byte of 0x81 (down and toggled)
    // becomes 0x8001, which is negative as a SHORT.
    uint8_t k = keystate::Of(static_cast<uint32_t>(nVirtKey));
    return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT WINAPI GetAsyncKeyState(int vKey) {
    if (vKey <= 0 || vKey > 0xFF) return 0;
    proto::InputStateReply reply;
    // The length is checked before the key is used as an index; a failed call or a reply of
    // another length reads as key up.
    if (!DesktopState(&reply) || reply.keys.size() != proto::kKeyStateBytes) return 0;
    // Unlike GetKeyState this reads the desktop's present state, and it reports only the down bit:
    // the low bit of the result is always 0.
    return (static_cast<uint8_t>(reply.keys[static_cast<size_t>(vKey)]) & 0x80)
               ? static_cast<SHORT>(0x8000)
               : 0;
}

BOOL WINAPI GetKeyboardState(LPBYTE lpKeyState) {
    if (lpKeyState == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    std::memcpy(lpKeyState, keystate::All(), 256);
    return TRUE;
}

DWORD WINAPI GetMessagePos(void) {
    POINT pt = keystate::MessagePoint();
    // Each half keeps 16 bits, so the caller must sign-extend them: x = -5, y = 10 gives
    // 0x000AFFFB.
    return MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
}

BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) {
    if (lpEventTrack == nullptr || lpEventTrack->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD flags = lpEventTrack->dwFlags;
    // A query is answered before the flag and window checks, since hwndTrack is filled in here and
    // not read.
    if (flags & TME_QUERY) {
        HWND t = tracking::Tracked();
        lpEventTrack->dwFlags = t ? TME_LEAVE : 0;
        lpEventTrack->hwndTrack = t;
        lpEventTrack->dwHoverTime = 0;
        return TRUE;
    }
    if (flags & ~(TME_LEAVE | TME_HOVER | TME_NONCLIENT | TME_CANCEL)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return FALSE;
    }
    HWND hwnd = lpEventTrack->hwndTrack;
    ThreadQueue& q = ThreadQueue::Current();
    if (!q.Owns(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Tested before TME_CANCEL, so a request to cancel hover tracking is refused as well.
    if (flags & (TME_HOVER | TME_NONCLIENT)) {
        SetLastError(qw::UnsupportedError("TrackMouseEvent: hover and non-client tracking"));
        return FALSE;
    }
    if (flags & TME_CANCEL) {
        if (flags & TME_LEAVE) tracking::Cancel(hwnd);
        return TRUE;
    }
    if (!(flags & TME_LEAVE)) return TRUE;
    // Asked while the mouse is elsewhere, the leave comes at once.
    tracking::Track(hwnd);
    proto::InputStateReply state;
    WindowFacts f;
    if (DesktopState(&state) && q.Facts(hwnd, &f)) {
        const RECT& c = f.clientRect;
        // The right and bottom edges lie outside: with right = 300, x = 299 is inside and 300 is
        // not. The rectangle alone is not enough, because another window or a child may cover the
        // point; WindowFromPoint settles that and is asked only once the rectangle matches.
        bool inside = state.x >= c.left && state.x < c.right && state.y >= c.top &&
                      state.y < c.bottom && WindowFromPoint(POINT{state.x, state.y}) == hwnd;
        if (!inside) tracking::Left(hwnd);
    }
    return TRUE;
}
