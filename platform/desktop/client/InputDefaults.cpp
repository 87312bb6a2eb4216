/*
 * Gives the default answers to input, focus and activation messages. IsInputDefault tells which
 * messages DefInputMessage covers, and DefInputMessage fetches the window's facts anew for each
 * message and works from those. Questions about a child's mouse activation and cursor go to its
 * parent first, whose own default handling may pass them further up. InputQueue sends some of
 * these messages while it makes a mouse message and acts on the hit test and activation replies,
 * so the values returned here steer where a click goes.
 */
#include "desktop/client/InputDefaults.h"

#include "desktop/client/Focus.h"
#include "desktop/client/SysCommand.h"
#include "desktop/client/ThreadQueue.h"
#include "desktop/protocol/NonClient.h"

namespace qw::desktop {
namespace {

// The right and bottom edges lie outside, so two adjoining rectangles never both claim a point.
bool Holds(const RECT& r, LONG x, LONG y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Where a screen point falls in the window: client area, caption, sizing frame, border.
LRESULT HitTest(const WindowFacts& f, LONG x, LONG y) {
    const RECT& w = f.windowRect;
    const RECT& c = f.clientRect;
    if (!Holds(w, x, y)) return HTNOWHERE;
    if (Holds(c, x, y)) return HTCLIENT;
    // The frame is tested before the caption, so the top strip of a sizable window resizes it.
    // Corners win over sides: with a frame of 4 and a window at (100, 100), the point (102, 101)
    // is both left and top and gives HTTOPLEFT.
    if (f.style & WS_THICKFRAME) {
        bool left = x < w.left + kSizingFrame, right = x >= w.right - kSizingFrame;
        bool top = y < w.top + kSizingFrame, bottom = y >= w.bottom - kSizingFrame;
        if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
    }
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Both must be set, or a window with a mere
    // border would seem to have a caption.
    if ((f.style & WS_CAPTION) == WS_CAPTION && y < c.top && x >= c.left && x < c.right) {
        CaptionButtonRects b = CaptionButtonsFor(w.right - w.left, f.style, f.exStyle);
        // The button rectangles count from the window's corner, so the screen point is shifted to
        // match.
        LONG wx = x - w.left, wy = y - w.top;
        if (Holds(b.close, wx, wy)) return HTCLOSE;
        if (Holds(b.maximize, wx, wy)) return HTMAXBUTTON;
        if (Holds(b.minimize, wx, wy)) return HTMINBUTTON;
        if (Holds(b.help, wx, wy)) return HTHELP;
        return HTCAPTION;
    }
    return HTBORDER;
}

HWND ParentOf(const WindowFacts& f) {
    return (f.style & WS_CHILD) && f.parent != 0 ? HWND(f.parent) : HWND();
}

}  // namespace

// Must list the same messages as the switch in DefInputMessage, which returns a plain 0 for a
// message it has no case for.
bool IsInputDefault(UINT msg) {
    switch (msg) {
        case WM_NCHITTEST:
        case WM_MOUSEACTIVATE:
        case WM_SETCURSOR:
        case WM_ACTIVATE:
        case WM_NCACTIVATE:
        case WM_SYSKEYDOWN:
        case WM_SYSCOMMAND:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_CANCELMODE:
            return true;
        default:
            return false;
    }
}

LRESULT DefInputMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowFacts f;
    bool known = ThreadQueue::Current().Facts(hwnd, &f);
    switch (msg) {
        case WM_NCHITTEST:
            if (!known) return HTNOWHERE;
            // The coordinates are signed 16-bit values: on a monitor left of the primary one,
            // 0xFFFB must become -5 and not 65531.
            return HitTest(f, static_cast<SHORT>(LOWORD(lParam)),
                           static_cast<SHORT>(HIWORD(lParam)));
        case WM_MOUSEACTIVATE:
            // A child leaves it to its parent.
            if (known && ParentOf(f)) {
                // No MA_ code is 0, so such a reply counts as no decision and the default below
                // applies.
                LRESULT r = SendMessageA(ParentOf(f), WM_MOUSEACTIVATE, wParam, lParam);
                if (r != 0) return r;
            }
            return MA_ACTIVATE;
        case WM_SETCURSOR:
            // The parent may choose the cursor for its child; nothing draws one here.
            if (known && ParentOf(f) && SendMessageA(ParentOf(f), WM_SETCURSOR, wParam, lParam))
                return TRUE;
            return FALSE;
        case WM_ACTIVATE:
            // A nonzero high word means the window is minimized, and then it is not given the
            // focus.
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) SetFocus(hwnd);
            return 0;
        case WM_NCACTIVATE:
            return TRUE;
        // The key arrives at the window with the focus, often a child control, hence the climb to
        // the root.
        case WM_SYSKEYDOWN:
            // Alt+F4 closes the top-level window.
            if (wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN))
                SendMessageA(focus::Root(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_SYSCOMMAND:
            DefSysCommand(hwnd, wParam, lParam);
            return 0;
        case WM_NCLBUTTONDOWN:
            DefNonClientButtonDown(hwnd, wParam, lParam);
            return 0;
        case WM_NCLBUTTONDBLCLK:
            DefNonClientDoubleClick(hwnd, wParam, lParam);
            return 0;
        case WM_CANCELMODE:
            // A window disabled (or told to stop what it does) lets the mouse go.
            if (GetCapture() == hwnd) ReleaseCapture();
            return 0;
        default:
            return 0;
    }
}

}  // namespace qw::desktop
