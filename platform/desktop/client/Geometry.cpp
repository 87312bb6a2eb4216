// Window rectangles: GetWindowRect, GetClientRect, the point mappings, SetWindowPos
// and MoveWindow; the placement messages in the order Windows sends them.
#include "desktop/client/Geometry.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "desktop/client/Focus.h"
#include "desktop/client/InternalSends.h"
#include "desktop/client/ThreadQueue.h"
#include "desktop/client/UpdateRegions.h"
#include "desktop/client/WindowProcedures.h"
#include "desktop/protocol/NonClient.h"
#include "kernel/Unsupported.h"

namespace qw::desktop {
namespace {

// Windows keeps coordinates and sizes within 16 bits (WM_MOVE and WM_SIZE carry them so).
constexpr int kMinCoordinate = -32768;
constexpr int kMaxCoordinate = 32767;
// The largest size a window may be dragged to, past the screen by a sizing frame and more.
constexpr LONG kMaxTrackExtra = 12;

constexpr UINT kKnownFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW |
                             SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_HIDEWINDOW |
                             SWP_NOCOPYBITS | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING |
                             SWP_DEFERERASE | SWP_ASYNCWINDOWPOS;

int Clamp16(int v) {
    return std::clamp(v, kMinCoordinate, kMaxCoordinate);
}

// The origin that a window's position is counted from: its parent's client
// area for a child, the screen for the others.
POINT OriginOf(ThreadQueue& q, const WindowFacts& f) {
    WindowFacts parent;
    if ((f.style & WS_CHILD) && f.parent != 0 && q.Facts(HWND(f.parent), &parent))
        return POINT{parent.clientRect.left, parent.clientRect.top};
    return POINT{0, 0};
}

// A window's or the screen's client rectangle in screen coordinates; false with
// ERROR_INVALID_WINDOW_HANDLE when there is no such window. 0 is the screen.
bool ClientOnScreen(HWND hwnd, RECT* rect) {
    if (!hwnd || hwnd.value == kDesktopWindow) {
        *rect = RECT{0, 0, kScreenWidth, kScreenHeight};
        return true;
    }
    WindowFacts f;
    if (!ThreadQueue::Current().Facts(hwnd, &f)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    *rect = f.clientRect;
    return true;
}

void DefaultLimits(const WindowFacts& f, MINMAXINFO* mmi) {
    LONG frame = FrameOf(f.style, f.exStyle);
    mmi->ptReserved =
        POINT{f.windowRect.right - f.windowRect.left, f.windowRect.bottom - f.windowRect.top};
    mmi->ptMaxSize = POINT{kScreenWidth + 2 * frame, kScreenHeight + 2 * frame};
    mmi->ptMaxPosition = POINT{-frame, -frame};
    mmi->ptMinTrackSize = POINT{kMinTrackWidth, kMinTrackHeight};
    mmi->ptMaxTrackSize = POINT{kScreenWidth + kMaxTrackExtra, kScreenHeight + kMaxTrackExtra};
}

// Asks the window for its limits and brings the size within them.
void KeepWithinLimits(HWND hwnd, const WindowFacts& f, int* cx, int* cy) {
    MINMAXINFO mmi{};
    DefaultLimits(f, &mmi);
    SendToOwnProcedure(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    *cx = std::max<int>(std::min<int>(*cx, mmi.ptMaxTrackSize.x), mmi.ptMinTrackSize.x);
    *cy = std::max<int>(std::min<int>(*cy, mmi.ptMaxTrackSize.y), mmi.ptMinTrackSize.y);
}

bool Place(ThreadQueue& q, HWND hwnd, const RECT& r) {
    proto::PlaceReply reply;
    return q.CallChecked(proto::PlaceRequest{hwnd, r.left, r.top, r.right, r.bottom}, &reply);
}

bool SetVisible(ThreadQueue& q, HWND hwnd, const WindowFacts& f, bool visible) {
    uint32_t style =
        visible ? (f.style | WS_VISIBLE) : (f.style & ~static_cast<uint32_t>(WS_VISIBLE));
    if (style == f.style) return true;
    proto::SetStyleReply reply;
    return q.CallChecked(proto::SetStyleRequest{hwnd, 0, style}, &reply);
}

// Four 16-bit coordinates in one parameter, for the owning thread.
WPARAM PackRect(int x, int y, int cx, int cy) {
    auto w = [](int v) { return static_cast<uint64_t>(static_cast<uint16_t>(v)); };
    return w(x) | (w(y) << 16) | (w(cx) << 32) | (w(cy) << 48);
}
int Unpack16(WPARAM packed, int index) {
    return static_cast<int16_t>(static_cast<uint16_t>(packed >> (16 * index)));
}

}  // namespace

BOOL PlaceOwn(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!q.Facts(hwnd, &f)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    POINT origin = OriginOf(q, f);
    int curX = f.windowRect.left - origin.x, curY = f.windowRect.top - origin.y;
    int curW = f.windowRect.right - f.windowRect.left,
        curH = f.windowRect.bottom - f.windowRect.top;
    WINDOWPOS pos{hwnd,
                  insertAfter,
                  Clamp16(x),
                  Clamp16(y),
                  Clamp16(std::max(cx, 0)),
                  Clamp16(std::max(cy, 0)),
                  flags};
    if (flags & SWP_NOMOVE) pos.x = curX, pos.y = curY;
    if (flags & SWP_NOSIZE) pos.cx = curW, pos.cy = curH;
    if (!(flags & SWP_NOSENDCHANGING))
        SendToOwnProcedure(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!q.Facts(hwnd, &f)) return FALSE;  // destroyed by its procedure meanwhile
    bool moved = pos.x != curX || pos.y != curY;
    bool sized = pos.cx != curW || pos.cy != curH;
    if (moved || sized || (flags & SWP_FRAMECHANGED)) {
        RECT r{origin.x + pos.x, origin.y + pos.y, origin.x + pos.x + std::max(pos.cx, 0),
               origin.y + pos.y + std::max(pos.cy, 0)};
        if (!Place(q, hwnd, r)) return FALSE;
    }
    if (!(flags & SWP_NOZORDER)) {
        proto::RestackReply reply;
        if (!q.CallChecked(proto::RestackRequest{hwnd, pos.hwndInsertAfter}, &reply)) return FALSE;
    }
    if (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) {
        bool wasVisible = (f.style & WS_VISIBLE) != 0;
        if (!SetVisible(q, hwnd, f, (flags & SWP_SHOWWINDOW) != 0)) return FALSE;
        // Nothing of a window that comes into sight has been painted.
        if ((flags & SWP_SHOWWINDOW) && !wasVisible) InvalidateShown(hwnd);
        // ... and a top-level window shown is activated, unless asked not to be.
        if ((flags & SWP_SHOWWINDOW) && !wasVisible && !(flags & SWP_NOACTIVATE))
            focus::Shown(hwnd);
    }
    pos.flags = flags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
    SendToOwnProcedure(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    // The active window hidden hands activation on.
    if ((flags & SWP_HIDEWINDOW) && (f.style & WS_VISIBLE)) focus::ActivateOther(hwnd);
    return TRUE;
}

void PlaceAtCreation(HWND hwnd, CREATESTRUCTA* cs) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!q.Facts(hwnd, &f)) return;
    POINT origin = OriginOf(q, f);
    int cx = f.windowRect.right - f.windowRect.left, cy = f.windowRect.bottom - f.windowRect.top;
    if (AsksMinMax(f.style)) {
        int w = cx, h = cy;
        KeepWithinLimits(hwnd, f, &w, &h);
        if ((w != cx || h != cy) && q.Facts(hwnd, &f)) {
            cx = w, cy = h;
            Place(q, hwnd,
                  RECT{f.windowRect.left, f.windowRect.top, f.windowRect.left + cx,
                       f.windowRect.top + cy});
        }
    }
    cs->x = f.windowRect.left - origin.x;
    cs->y = f.windowRect.top - origin.y;
    cs->cx = cx;
    cs->cy = cy;
}

void TellSizeAndPosition(HWND hwnd) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!q.Facts(hwnd, &f)) return;
    POINT origin = OriginOf(q, f);
    WPARAM kind = (f.style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
    SendToOwnProcedure(
        hwnd, WM_SIZE, kind,
        MAKELPARAM(f.clientRect.right - f.clientRect.left, f.clientRect.bottom - f.clientRect.top));
    SendToOwnProcedure(hwnd, WM_MOVE, 0,
                       MAKELPARAM(f.clientRect.left - origin.x, f.clientRect.top - origin.y));
}

void DefPositionChanging(HWND hwnd, WINDOWPOS* pos) {
    if (pos == nullptr || (pos->flags & SWP_NOSIZE)) return;
    WindowFacts f;
    if (!ThreadQueue::Current().Facts(hwnd, &f) || !AsksMinMax(f.style)) return;
    KeepWithinLimits(hwnd, f, &pos->cx, &pos->cy);
}

void DefCalcSize(HWND hwnd, RECT* rect) {
    WindowFacts f;
    if (!ThreadQueue::Current().Facts(hwnd, &f)) return;
    *rect = ClientOf(*rect, f.style, f.exStyle);
}

void DefPositionChanged(HWND hwnd, const WINDOWPOS* pos) {
    if (pos == nullptr) return;
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!q.Facts(hwnd, &f)) return;
    POINT origin = OriginOf(q, f);
    if (!(pos->flags & SWP_NOMOVE))
        SendToOwnProcedure(hwnd, WM_MOVE, 0,
                           MAKELPARAM(f.clientRect.left - origin.x, f.clientRect.top - origin.y));
    if (!(pos->flags & SWP_NOSIZE))
        SendToOwnProcedure(hwnd, WM_SIZE,
                           (f.style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                           : (f.style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                     : SIZE_RESTORED,
                           MAKELPARAM(f.clientRect.right - f.clientRect.left,
                                      f.clientRect.bottom - f.clientRect.top));
}

LRESULT EnableOwn(HWND hwnd, BOOL enable) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!q.Facts(hwnd, &f)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    bool wasDisabled = (f.style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    // A window being disabled first hears WM_CANCELMODE; the change comes with WM_ENABLE.
    if (!enable) {
        SendToOwnProcedure(hwnd, WM_CANCELMODE, 0, 0);
        if (!q.Facts(hwnd, &f)) return wasDisabled ? TRUE : FALSE;
    }
    uint32_t style =
        enable ? (f.style & ~static_cast<uint32_t>(WS_DISABLED)) : (f.style | WS_DISABLED);
    proto::SetStyleReply reply;
    if (!q.CallChecked(proto::SetStyleRequest{hwnd, 0, style}, &reply))
        return wasDisabled ? TRUE : FALSE;
    SendToOwnProcedure(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

LRESULT RunPlacement(HWND hwnd, WPARAM packed, LPARAM afterAndFlags) {
    auto bits = static_cast<uint64_t>(afterAndFlags);
    return PlaceOwn(hwnd, HWND(static_cast<uint32_t>(bits)), Unpack16(packed, 0),
                    Unpack16(packed, 1), Unpack16(packed, 2), Unpack16(packed, 3),
                    static_cast<UINT>(bits >> 32));
}

}  // namespace qw::desktop

using namespace qw::desktop;

HWND WINAPI GetDesktopWindow(void) {
    return HWND(kDesktopWindow);
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
    if (hWnd.value == kDesktopWindow) {
        if (lpRect != nullptr) *lpRect = RECT{0, 0, kScreenWidth, kScreenHeight};
        return lpRect != nullptr ? TRUE : FALSE;
    }
    WindowFacts f;
    if (!ThreadQueue::Current().Facts(hWnd, &f)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (lpRect == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    *lpRect = f.windowRect;
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    RECT c;
    if (!ClientOnScreen(hWnd, &c)) return FALSE;
    if (lpRect == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    *lpRect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
    return TRUE;
}

int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
    RECT from, to;
    if (!ClientOnScreen(hWndFrom, &from) || !ClientOnScreen(hWndTo, &to)) return 0;
    LONG dx = from.left - to.left, dy = from.top - to.top;
    for (UINT i = 0; lpPoints != nullptr && i < cPoints; ++i) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    // The last error is left alone: a caller tells a move by nothing from a failure
    // by clearing it first, as on Windows.
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    RECT c;
    if (!ClientOnScreen(hWnd, &c) || lpPoint == nullptr) return FALSE;
    lpPoint->x += c.left;
    lpPoint->y += c.top;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    RECT c;
    if (!ClientOnScreen(hWnd, &c) || lpPoint == nullptr) return FALSE;
    lpPoint->x -= c.left;
    lpPoint->y -= c.top;
    return TRUE;
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy,
                         UINT uFlags) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!q.Facts(hWnd, &f)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (uFlags & ~kKnownFlags) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uint32_t after = hWndInsertAfter.value;
    WindowFacts sibling;
    if (!(uFlags & SWP_NOZORDER) && after != HWND_TOP.value && after != HWND_BOTTOM.value &&
        after != HWND_TOPMOST.value && after != HWND_NOTOPMOST.value &&
        !q.Facts(hWndInsertAfter, &sibling)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A window goes after one of its siblings only.
    auto parentOf = [](const WindowFacts& w) { return (w.style & WS_CHILD) ? w.parent : 0u; };
    if (!(uFlags & SWP_NOZORDER) && after > HWND_BOTTOM.value && after < HWND_NOTOPMOST.value &&
        (parentOf(sibling) != parentOf(f) || sibling.messageOnly != f.messageOnly)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (f.pid == q.Pid() && f.tid == q.Tid())
        return PlaceOwn(hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags);
    // Another thread's window: its own thread places it and hears the messages.
    LRESULT result = 0;
    LPARAM afterAndFlags =
        static_cast<LPARAM>(hWndInsertAfter.value | (static_cast<uint64_t>(uFlags) << 32));
    if (!q.Sends().SendInternal(hWnd, kOpSetWindowPos,
                                PackRect(Clamp16(X), Clamp16(Y), Clamp16(cx), Clamp16(cy)),
                                afterAndFlags, &result))
        return FALSE;
    return result != 0 ? TRUE : FALSE;
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
    return SetWindowPos(hWnd, HWND(), X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
    ThreadQueue& q = ThreadQueue::Current();
    bool desktop = hWnd.value == kDesktopWindow;
    WindowFacts f;
    if (!desktop && !q.Facts(hWnd, &f)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return HWND();
    }
    if (uCmd == GW_OWNER) return desktop ? HWND() : HWND(f.owner);
    if (uCmd == GW_ENABLEDPOPUP) {
        qw::RefuseUnsupported("GetWindow: GW_ENABLEDPOPUP");  // no disabled owners with popups yet
        return HWND();
    }
    if (uCmd > GW_CHILD) {
        SetLastError(ERROR_INVALID_GW_COMMAND);
        return HWND();
    }
    if (desktop && uCmd != GW_CHILD) return HWND();  // the desktop has no siblings
    proto::RelatedReply reply;
    if (!q.CallChecked(proto::RelatedRequest{desktop ? HWND() : hWnd, uCmd}, &reply)) return HWND();
    return reply.related;
}

BOOL WINAPI EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    ThreadQueue& q = ThreadQueue::Current();
    std::vector<HWND> all;
    if (!hWndParent) {
        // As EnumWindows: the top-level windows.
        proto::TopWindowsReply top;
        if (!q.Call(proto::TopWindowsRequest{}, &top)) return FALSE;
        all = std::move(top.windows);
    } else {
        proto::FamilyReply family;
        HWND parent = hWndParent.value == kDesktopWindow ? HWND() : hWndParent;
        if (!parent) {
            // The desktop's descendants: every top-level window with its own.
            proto::TopWindowsReply top;
            if (!q.Call(proto::TopWindowsRequest{}, &top)) return FALSE;
            for (HWND h : top.windows) {
                all.push_back(h);
                proto::FamilyReply own;
                if (q.Call(proto::FamilyRequest{h}, &own) && own.error == 0)
                    all.insert(all.end(), own.children.begin(), own.children.end());
            }
        } else {
            if (!q.CallChecked(proto::FamilyRequest{parent}, &family)) return FALSE;
            all = std::move(family.children);
        }
    }
    if (lpEnumFunc == nullptr) return FALSE;
    // The windows as they were when the call began; one destroyed meanwhile is skipped.
    WindowFacts f;
    for (HWND h : all)
        if (q.Facts(h, &f) && !lpEnumFunc(h, lParam)) break;
    return TRUE;
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!q.Facts(hWnd, &f)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (f.pid == q.Pid() && f.tid == q.Tid()) return static_cast<BOOL>(EnableOwn(hWnd, bEnable));
    // Another thread's window: its own thread changes it and hears WM_ENABLE.
    LRESULT result = 0;
    if (!q.Sends().SendInternal(hWnd, kOpEnableWindow, bEnable ? 1 : 0, 0, &result)) return FALSE;
    return result != 0 ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
    WindowFacts f;
    if (!ThreadQueue::Current().Facts(hWnd, &f)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return (f.style & WS_DISABLED) ? FALSE : TRUE;
}

BOOL WINAPI IsIconic(HWND hWnd) {
    WindowFacts f;
    if (!ThreadQueue::Current().Facts(hWnd, &f)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return (f.style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL WINAPI IsZoomed(HWND hWnd) {
    WindowFacts f;
    if (!ThreadQueue::Current().Facts(hWnd, &f)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return (f.style & WS_MAXIMIZE) ? TRUE : FALSE;
}
