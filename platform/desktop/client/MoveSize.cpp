#include "desktop/client/MoveSize.h"

#include <algorithm>

#include "desktop/protocol/NonClient.h"

namespace qw::desktop {
namespace {

bool IsMouseMove(UINT msg) {
    return msg == WM_MOUSEMOVE || msg == WM_NCMOUSEMOVE;
}
bool IsButtonUp(UINT msg) {
    return msg == WM_LBUTTONUP || msg == WM_NCLBUTTONUP;
}

bool Left(int edge) {
    return edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
}
bool Right(int edge) {
    return edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
}
bool Top(int edge) {
    return edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
}
bool Bottom(int edge) {
    return edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
}

MINMAXINFO Limits(HWND hwnd, const RECT& r) {
    MINMAXINFO mmi{};
    mmi.ptReserved = POINT{r.right - r.left, r.bottom - r.top};
    mmi.ptMaxSize = POINT{kWorkArea.right - kWorkArea.left, kWorkArea.bottom - kWorkArea.top};
    mmi.ptMinTrackSize = POINT{kMinTrackWidth, kMinTrackHeight};
    mmi.ptMaxTrackSize = POINT{kScreenWidth + 12, kScreenHeight + 12};
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    return mmi;
}

// The window's rectangle after the mouse went from `start` to `at`.
RECT Tracked(const RECT& from, int edge, POINT start, POINT at, const MINMAXINFO& mmi) {
    LONG dx = at.x - start.x, dy = at.y - start.y;
    RECT r = from;
    if (edge == 0) return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    auto width = [&](LONG w) {
        return std::clamp<LONG>(w, mmi.ptMinTrackSize.x,
                                std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
    };
    auto height = [&](LONG h) {
        return std::clamp<LONG>(h, mmi.ptMinTrackSize.y,
                                std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
    };
    // The edge that moves follows the mouse; the opposite one stays.
    if (Left(edge)) r.left = from.right - width(from.right - (from.left + dx));
    if (Right(edge)) r.right = from.left + width(from.right + dx - from.left);
    if (Top(edge)) r.top = from.bottom - height(from.bottom - (from.top + dy));
    if (Bottom(edge)) r.bottom = from.top + height(from.bottom + dy - from.top);
    return r;
}

// Places the window at screen rectangle `r` (a child in its parent's client coordinates).
void PlaceAt(HWND hwnd, RECT r) {
    if (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD)
        MapWindowPoints(HWND(), GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(hwnd, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void MoveSizeLoop(HWND hwnd, int edge, POINT start) {
    RECT from;
    if (!GetWindowRect(hwnd, &from)) return;
    MINMAXINFO mmi = Limits(hwnd, from);
    SetCapture(hwnd);
    SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    RECT last = from;
    MSG m;
    for (;;) {
        if (GetCapture() != hwnd) break;  // taken away: the window stays where it is
        BOOL got = GetMessageA(&m, HWND(), 0, 0);
        if (got <= 0) {
            if (got == 0) PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            PlaceAt(hwnd, from);
            break;
        }
        if (IsMouseMove(m.message) || IsButtonUp(m.message)) {
            RECT r = Tracked(from, edge, start, m.pt, mmi);
            if (r.left != last.left || r.top != last.top || r.right != last.right ||
                r.bottom != last.bottom) {
                SendMessageA(hwnd, edge == 0 ? WM_MOVING : WM_SIZING, static_cast<WPARAM>(edge),
                             reinterpret_cast<LPARAM>(&r));
                PlaceAt(hwnd, r);
                last = r;
            }
            if (IsButtonUp(m.message)) break;
            continue;
        }
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace qw::desktop
