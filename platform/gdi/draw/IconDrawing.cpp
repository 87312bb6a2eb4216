// DrawIcon and DrawIconEx: the pixels of any icon of the process (the kernel keeps them,
// premultiplied, whoever made the icon), stretched to the size asked for and laid over the
// DC.
#include <wingdi.h>

#include <algorithm>

#include "gdi/Bitmap.h"
#include "gdi/Brush.h"
#include "gdi/DeviceContext.h"
#include "gdi/draw/Entries.h"
#include "gdi/draw/Render.h"
#include "kernel/IconImage.h"

namespace qw::gdi::draw {
namespace {

// Windows' default icon size (SM_CXICON, SM_CYICON).
constexpr int kDefaultIconSize = 32;

// Nearest-pixel scaling by centres, as DrawIconEx stretches.
images::Image Stretched(const images::Image& in, int cx, int cy) {
    if (in.width == cx && in.height == cy) return in;
    images::Image out;
    out.width = cx;
    out.height = cy;
    out.pixels.resize(static_cast<size_t>(cx) * cy);
    for (int y = 0; y < cy; ++y) {
        int sy = static_cast<int>((2LL * y + 1) * in.height / (2LL * cy));
        for (int x = 0; x < cx; ++x) {
            int sx = static_cast<int>((2LL * x + 1) * in.width / (2LL * cx));
            out.pixels[static_cast<size_t>(y) * cx + x] = in.At(sx, sy);
        }
    }
    return out;
}

// A premultiplied pixel over the screen's.
uint32_t Over(uint32_t src, uint32_t dst) {
    uint32_t a = src >> 24;
    if (a == 255) return src & 0x00FFFFFF;
    if (a == 0) return dst;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        out |= (s + (d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

void Paint(DeviceContext& dc, int x, int y, const images::Image& image, UINT flags) {
    PixelBuffer out = dc.Pixels();
    POINT o = dc.Origin();
    RECT box{x, y, x + image.width, y + image.height};
    bool mask = flags & DI_MASK, color = flags & DI_IMAGE;
    for (const RECT& c : PixelRects(dc, box)) {
        for (int yy = c.top; yy < c.bottom; ++yy) {
            uint32_t* row = out.Row(yy);
            for (int xx = c.left; xx < c.right; ++xx) {
                uint32_t src = image.At(xx - o.x - x, yy - o.y - y);
                uint32_t& d = row[xx];
                if (mask && color)
                    d = Over(src, d);
                else if (mask)  // the AND mask: white where the screen shows through
                    d = (src >> 24) == 0 ? 0x00FFFFFF : 0;
                else  // the colour alone, as on black
                    d = src & 0x00FFFFFF;
            }
        }
    }
    Done(dc, box);
}

}  // namespace

BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth,
                       UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw, UINT diFlags) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return FALSE;
    if ((diFlags & DI_NORMAL) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // No width asks for the icon's own size, or with DI_DEFAULTSIZE for the system's.
    int cx = cxWidth, cy = cyWidth;
    if (cx == 0 && (diFlags & DI_DEFAULTSIZE)) cx = kDefaultIconSize;
    if (cy == 0 && (diFlags & DI_DEFAULTSIZE)) cy = kDefaultIconSize;
    images::Image image;
    if (!icons::IconPixels(hIcon, &image) || image.width <= 0 || image.height <= 0) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    if (cx == 0) cx = image.width;
    if (cy == 0) cy = image.height;
    images::Image scaled = Stretched(image, cx, cy);
    if (!Cairo(*dc)) return TRUE;
    if (!hbrFlickerFreeDraw) {
        Paint(*dc, xLeft, yTop, scaled, diFlags);
        return TRUE;
    }
    // Drawn on the brush's colour first, then put in place at once.
    std::shared_ptr<Brush> brush = BrushOrSystemColor(hbrFlickerFreeDraw);
    if (!brush) return FALSE;
    auto buffer = Bitmap::Create(Bitmap::Kind::Color, cx, cy, false);
    if (!buffer) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    uint32_t background = dc->Pixel(brush->Color());
    PixelBuffer p = buffer->Pixels();
    for (int y = 0; y < cy; ++y) std::fill(p.Row(y), p.Row(y) + cx, background);
    DeviceContext offscreen(p, {0, 0}, nullptr);
    Paint(offscreen, 0, 0, scaled, diFlags);
    images::Image composed;
    composed.width = cx;
    composed.height = cy;
    for (int y = 0; y < cy; ++y)
        composed.pixels.insert(composed.pixels.end(), p.Row(y), p.Row(y) + cx);
    Paint(*dc, xLeft, yTop, composed, DI_IMAGE);
    return TRUE;
}

BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
    return draw::DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, HBRUSH(), DI_NORMAL | DI_DEFAULTSIZE);
}

}  // namespace qw::gdi::draw
