#include "desktop/client/MinMax.h"

#include <map>
#include <mutex>

#include "desktop/client/Focus.h"
#include "desktop/client/Geometry.h"
#include "desktop/client/ThreadQueue.h"
#include "desktop/client/WindowProcedures.h"
#include "desktop/protocol/NonClient.h"

namespace qw::desktop {
namespace {

struct Normal {
    RECT rect{};
    bool maximizedBefore = false;  // minimized from maximized: restoring maximizes again
};
std::mutex lock;
std::map<uint32_t, Normal> normals;

bool Minimizes(int cmd) {
    return cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE ||
           cmd == SW_FORCEMINIMIZE;
}

// The normal rectangle in the parent's client coordinates, as SetWindowPos takes it.
RECT InParent(const WindowFacts& f, RECT r) {
    if ((f.style & WS_CHILD) && f.parent != 0) {
        WindowFacts parent;
        if (ThreadQueue::Current().Facts(HWND(f.parent), &parent)) {
            LONG dx = parent.clientRect.left, dy = parent.clientRect.top;
            r = RECT{r.left - dx, r.top - dy, r.right - dx, r.bottom - dy};
        }
    }
    return r;
}

bool SetStyle(HWND hwnd, uint32_t style) {
    proto::SetStyleReply reply;
    return ThreadQueue::Current().CallChecked(proto::SetStyleRequest{hwnd, 0, style}, &reply);
}

// Maximized: the work area with the frame beyond it, unless the window's limits say
// otherwise.
RECT MaximizedRect(HWND hwnd, const WindowFacts& f) {
    LONG frame = FrameOf(f.style, f.exStyle);
    MINMAXINFO mmi{};
    mmi.ptReserved =
        POINT{f.windowRect.right - f.windowRect.left, f.windowRect.bottom - f.windowRect.top};
    mmi.ptMaxSize = POINT{kWorkArea.right - kWorkArea.left + 2 * frame,
                          kWorkArea.bottom - kWorkArea.top + 2 * frame};
    mmi.ptMaxPosition = POINT{kWorkArea.left - frame, kWorkArea.top - frame};
    mmi.ptMinTrackSize = POINT{kMinTrackWidth, kMinTrackHeight};
    mmi.ptMaxTrackSize = POINT{kScreenWidth + 12, kScreenHeight + 12};
    SendToOwnProcedure(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    return RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
}

// Moved to its new place and size, the whole window waits to be painted again there.
void Move(HWND hwnd, const RECT& r) {
    PlaceOwn(hwnd, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top,
             SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace

bool ChangesMinMax(UINT style, int cmd) {
    bool minimized = (style & WS_MINIMIZE) != 0, maximized = (style & WS_MAXIMIZE) != 0;
    if (Minimizes(cmd)) return !minimized;
    if (cmd == SW_MAXIMIZE) return !maximized;
    if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL || cmd == SW_SHOWNOACTIVATE ||
        cmd == SW_SHOWDEFAULT)
        return minimized || maximized;
    return false;
}

void MinMaxOwn(HWND hwnd, int cmd) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!q.Facts(hwnd, &f) || !ChangesMinMax(f.style, cmd)) return;
    bool minimized = (f.style & WS_MINIMIZE) != 0, maximized = (f.style & WS_MAXIMIZE) != 0;
    uint32_t plain = f.style & ~static_cast<uint32_t>(WS_MINIMIZE | WS_MAXIMIZE);
    Normal normal;
    {
        std::lock_guard guard(lock);
        // The first step away from the normal state keeps the rectangle to come back to.
        if (!minimized && !maximized) normals[hwnd.value] = Normal{InParent(f, f.windowRect)};
        normal = normals[hwnd.value];
    }
    if (Minimizes(cmd)) {
        {
            std::lock_guard guard(lock);
            normals[hwnd.value].maximizedBefore = maximized;
        }
        SetStyle(hwnd, plain | WS_MINIMIZE);
        Move(hwnd, RECT{kIconicPosition.x, kIconicPosition.y, kIconicPosition.x + kIconicSize.cx,
                        kIconicPosition.y + kIconicSize.cy});
        // Minimized out of the way, it hands activation on (SW_SHOWMINIMIZED keeps it).
        if (cmd != SW_SHOWMINIMIZED) focus::ActivateOther(hwnd);
        return;
    }
    bool toMaximized = cmd == SW_MAXIMIZE || (minimized && normal.maximizedBefore &&
                                              (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL));
    if (toMaximized) {
        SetStyle(hwnd, plain | WS_MAXIMIZE);
        if (q.Facts(hwnd, &f)) Move(hwnd, MaximizedRect(hwnd, f));
        return;
    }
    SetStyle(hwnd, plain);
    Move(hwnd, normal.rect);
    std::lock_guard guard(lock);
    normals.erase(hwnd.value);
}

}  // namespace qw::desktop
