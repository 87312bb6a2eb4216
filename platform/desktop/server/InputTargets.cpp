#include "desktop/server/InputTargets.h"

#include <winuser.h>

#include <algorithm>

#include "desktop/server/WindowTable.h"

namespace qw::desktop::server {
namespace {

bool Holds(const RECT& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool Candidate(const ServerWindow& w, int32_t x, int32_t y, const std::vector<uint32_t>& skip,
               const RegionTest& region) {
    return (w.style & WS_VISIBLE) && !(w.exStyle & WS_EX_TRANSPARENT) &&
           std::find(skip.begin(), skip.end(), w.hwnd) == skip.end() && Holds(w.windowRect, x, y) &&
           (!region || region(w.hwnd, x, y));
}

uint32_t Descend(const WindowTable& windows, const ServerWindow& w, int32_t x, int32_t y,
                 const std::vector<uint32_t>& skip, const RegionTest& region) {
    if (!Holds(w.clientRect, x, y)) return w.hwnd;  // on the frame: the window itself
    for (uint32_t hwnd : windows.Children(w.hwnd)) {
        const ServerWindow* c = windows.Find(hwnd);
        if (c == nullptr || !Candidate(*c, x, y, skip, region)) continue;
        if (c->style & WS_DISABLED) return w.hwnd;
        return Descend(windows, *c, x, y, skip, region);
    }
    return w.hwnd;
}

}  // namespace

uint32_t MouseTargetAt(const WindowTable& windows, int32_t x, int32_t y,
                       const std::vector<uint32_t>& skip, const RegionTest& region) {
    for (uint32_t hwnd : windows.TopLevel()) {
        const ServerWindow* w = windows.Find(hwnd);
        if (w == nullptr || !Candidate(*w, x, y, skip, region)) continue;
        if (w->style & WS_DISABLED) return 0;
        return Descend(windows, *w, x, y, skip, region);
    }
    return 0;
}

}  // namespace qw::desktop::server
