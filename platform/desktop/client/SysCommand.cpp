#include "desktop/client/SysCommand.h"

#include "desktop/client/MoveSize.h"
#include "desktop/protocol/NonClient.h"

namespace qw::desktop {
namespace {

bool Holds(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

POINT PointOf(LPARAM lp) {
    return POINT{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
}

// The caption button under hit code `hit`, in screen coordinates.
RECT ButtonAt(HWND hwnd, WPARAM hit) {
    RECT w;
    if (!GetWindowRect(hwnd, &w)) return RECT{};
    auto style = static_cast<uint32_t>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    auto ex = static_cast<uint32_t>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE));
    CaptionButtonRects b = CaptionButtonsFor(w.right - w.left, style, ex);
    RECT r = hit == HTCLOSE ? b.close : hit == HTMAXBUTTON ? b.maximize : b.minimize;
    return RECT{r.left + w.left, r.top + w.top, r.right + w.left, r.bottom + w.top};
}

// Follows the pressed button until it goes up; whether it went up over `button`.
bool ReleasedOver(HWND hwnd, const RECT& button) {
    SetCapture(hwnd);
    bool over = false;
    MSG m;
    for (;;) {
        if (GetCapture() != hwnd) break;
        BOOL got = GetMessageA(&m, HWND(), 0, 0);
        if (got <= 0) {
            if (got == 0) PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
            over = Holds(button, m.pt);
            break;
        }
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
        if (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    return over;
}

}  // namespace

void DefNonClientButtonDown(HWND hwnd, WPARAM hit, LPARAM point) {
    auto style = static_cast<uint32_t>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    switch (hit) {
        case HTCAPTION:
            if (!(style & WS_MAXIMIZE))
                SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, point);
            return;
        case HTLEFT:
        case HTRIGHT:
        case HTTOP:
        case HTTOPLEFT:
        case HTTOPRIGHT:
        case HTBOTTOM:
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
            if (!(style & WS_MAXIMIZE))
                SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE + (hit - HTLEFT + WMSZ_LEFT), point);
            return;
        case HTCLOSE:
        case HTMAXBUTTON:
        case HTMINBUTTON: {
            // A button the styles do not offer is drawn but does nothing.
            if (hit == HTMAXBUTTON && !(style & WS_MAXIMIZEBOX)) return;
            if (hit == HTMINBUTTON && !(style & WS_MINIMIZEBOX)) return;
            if (!ReleasedOver(hwnd, ButtonAt(hwnd, hit))) return;
            WPARAM command = hit == HTCLOSE          ? SC_CLOSE
                             : hit == HTMINBUTTON    ? SC_MINIMIZE
                             : (style & WS_MAXIMIZE) ? SC_RESTORE
                                                     : SC_MAXIMIZE;
            POINT at;
            GetCursorPos(&at);
            SendMessageA(hwnd, WM_SYSCOMMAND, command, MAKELPARAM(at.x, at.y));
            return;
        }
        default:
            return;
    }
}

void DefNonClientDoubleClick(HWND hwnd, WPARAM hit, LPARAM point) {
    if (hit == HTCLOSE || hit == HTMAXBUTTON || hit == HTMINBUTTON) {
        DefNonClientButtonDown(hwnd, hit, point);
        return;
    }
    auto style = static_cast<uint32_t>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    if (hit == HTCAPTION && (style & WS_MAXIMIZEBOX))
        SendMessageA(hwnd, WM_SYSCOMMAND, (style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, point);
}

void DefSysCommand(HWND hwnd, WPARAM command, LPARAM point) {
    switch (command & 0xFFF0) {
        case SC_CLOSE:
            SendMessageA(hwnd, WM_CLOSE, 0, 0);
            return;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            return;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            return;
        case SC_RESTORE:
            // Back to its normal place, and to the front as the active window (the
            // taskbar's button asks so for a window behind others too).
            ShowWindow(hwnd, SW_RESTORE);
            BringWindowToTop(hwnd);
            SetActiveWindow(hwnd);
            return;
        case SC_MOVE:
            if ((command & 0x0F) != 0) MoveSizeLoop(hwnd, 0, PointOf(point));
            return;
        case SC_SIZE:
            if ((command & 0x0F) != 0)
                MoveSizeLoop(hwnd, static_cast<int>(command & 0x0F), PointOf(point));
            return;
        default:
            return;
    }
}

}  // namespace qw::desktop
