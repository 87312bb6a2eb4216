#include "desktop/server/Compositor.h"

#include <winuser.h>

#include <algorithm>

#include "desktop/server/Desktop.h"

namespace qw::desktop::server {
namespace {

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return RECT{};
    return r;
}

// The parts of the top-level window `w` that show, in screen coordinates: its
// rectangle, or its region's rectangles moved there.
std::vector<RECT> ShowingParts(const Desktop& d, const ServerWindow& w) {
    const RECT& at = w.windowRect;
    const std::vector<RECT>* region = d.screen.RegionOf(w.hwnd);
    if (region == nullptr) return {at};
    std::vector<RECT> parts;
    for (const RECT& r : *region) {
        RECT moved{r.left + at.left, r.top + at.top, r.right + at.left, r.bottom + at.top};
        RECT cut = Intersect(moved, at);
        if (cut.right > cut.left) parts.push_back(cut);
    }
    return parts;
}

// Copies the surface pixels behind `part` (screen coordinates) of the window at
// `at` onto the canvas, whose (0,0) is at `origin` on the screen.
void CopyPart(const Canvas& canvas, POINT origin, const RECT& at, const Screen::Surface* surface,
              const RECT& part) {
    RECT onCanvas = canvas.Clip(RECT{part.left - origin.x, part.top - origin.y,
                                     part.right - origin.x, part.bottom - origin.y});
    LONG dx = origin.x - at.left, dy = origin.y - at.top;  // canvas -> surface
    for (LONG y = onCanvas.top; y < onCanvas.bottom; ++y) {
        uint32_t* out = canvas.Row(y);
        LONG sy = y + dy;
        LONG drawn = onCanvas.left;  // the canvas columns the surface has, from here on
        if (surface != nullptr && sy < surface->height) {
            LONG end = std::min<LONG>(onCanvas.right, surface->width - dx);
            const uint32_t* in = surface->pixels + size_t(sy) * surface->width + dx;
            for (LONG x = onCanvas.left; x < end; ++x) out[x] = in[x] & 0x00FFFFFF;
            drawn = std::max(end, onCanvas.left);
        }
        std::fill(out + drawn, out + onCanvas.right, kUndrawn);
    }
}

}  // namespace

void ComposeScreen(Desktop& d, const Canvas& canvas, const TrayTip* tip) {
    canvas.Fill(RECT{0, 0, canvas.width, canvas.height}, kWallpaper);
    std::vector<uint32_t> top = d.windows.TopLevel();  // the topmost first
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
        const ServerWindow* w = d.windows.Find(*it);
        if (w == nullptr || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) continue;
        const Screen::Surface* surface = d.screen.SurfaceOf(w->hwnd);
        for (const RECT& part : ShowingParts(d, *w))
            CopyPart(canvas, POINT{0, 0}, w->windowRect, surface, part);
    }
    DrawTaskbar(d, canvas);
    if (tip != nullptr) DrawTrayTip(d, canvas, *tip);
}

bool ComposeWindow(Desktop& d, uint32_t hwnd, std::vector<uint32_t>* pixels, int* width,
                   int* height) {
    const ServerWindow* w = d.windows.Find(hwnd);
    if (w == nullptr || w->messageOnly || !d.windows.Visible(*w)) return false;
    const ServerWindow* root = d.windows.Find(d.windows.Root(hwnd));
    if (root == nullptr) return false;
    RECT at = w->windowRect;
    *width = at.right - at.left;
    *height = at.bottom - at.top;
    if (*width <= 0 || *height <= 0) return false;
    pixels->assign(size_t(*width) * *height, 0);
    Canvas canvas{pixels->data(), *width, *height};
    const Screen::Surface* surface = d.screen.SurfaceOf(root->hwnd);
    for (const RECT& part : ShowingParts(d, *root)) {
        RECT cut = Intersect(part, at);
        if (cut.right > cut.left)
            CopyPart(canvas, POINT{at.left, at.top}, root->windowRect, surface, cut);
    }
    return true;
}

}  // namespace qw::desktop::server
