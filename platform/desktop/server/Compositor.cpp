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

uint32_t Blend(uint32_t a, uint32_t b, int i, int n) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
        out |= static_cast<uint32_t>(x + (y - x) * i / std::max(n, 1)) << shift;
    }
    return out;
}

// The desktop's own picture: a sky over a green hill, drawn once.
const std::vector<uint32_t>& Picture() {
    static const std::vector<uint32_t> picture = [] {
        std::vector<uint32_t> p(size_t(kScreenWidth) * kScreenHeight);
        constexpr uint32_t skyTop = Rgb(0x2A, 0x5C, 0xC8), skyLow = Rgb(0xA9, 0xCB, 0xF2);
        constexpr uint32_t grass = Rgb(0x5C, 0xA8, 0x32), grassLow = Rgb(0x2F, 0x6E, 0x1C);
        for (int x = 0; x < kScreenWidth; ++x) {
            // The hill's edge: highest left of the middle, down towards both sides.
            double t = double(x) / kScreenWidth - 0.4;
            int edge = int(kScreenHeight * (0.55 + 0.9 * t * t));
            for (int y = 0; y < kScreenHeight; ++y)
                p[size_t(y) * kScreenWidth + x] =
                    y < edge ? Blend(skyTop, skyLow, y, edge)
                             : Blend(grass, grassLow, y - edge, kScreenHeight - edge);
        }
        return p;
    }();
    return picture;
}

void Wallpaper(Desktop& d, const Canvas& canvas) {
    bool picture = canvas.width == kScreenWidth && canvas.height == kScreenHeight &&
                   d.machine.Config().Text("display", "wallpaper", "colour") == "picture";
    if (!picture) {
        canvas.Fill(RECT{0, 0, canvas.width, canvas.height}, kWallpaper);
        return;
    }
    std::copy(Picture().begin(), Picture().end(), canvas.pixels);
}

bool OpensOverTaskbar(const ServerWindow& w) {
    return w.classKey == "#32768" || w.classKey == "COMBOLBOX";
}

}  // namespace

void ComposeScreen(Desktop& d, const Canvas& canvas, const TrayTip* tip) {
    Wallpaper(d, canvas);
    std::vector<uint32_t> top = d.windows.TopLevel();  // the topmost first
    // The taskbar stands above the windows, save the popups that open over it: menus and
    // the lists that drop from combo boxes.
    auto draw = [&](bool overTaskbar) {
        for (auto it = top.rbegin(); it != top.rend(); ++it) {
            const ServerWindow* w = d.windows.Find(*it);
            if (w == nullptr || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) continue;
            if (OpensOverTaskbar(*w) != overTaskbar) continue;
            const Screen::Surface* surface = d.screen.SurfaceOf(w->hwnd);
            for (const RECT& part : ShowingParts(d, *w))
                CopyPart(canvas, POINT{0, 0}, w->windowRect, surface, part);
        }
    };
    draw(false);
    DrawTaskbar(d, canvas);
    draw(true);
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
