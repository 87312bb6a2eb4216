// DrawIcon and DrawIconEx: an icon's pixels, stretched to the size asked for, masked or
// blended onto the DC.
#include <wingdi.h>

#include <algorithm>

#include "gdi/Bitmap.h"
#include "gdi/Brush.h"
#include "gdi/DeviceContext.h"
#include "gdi/IconImage.h"
#include "gdi/draw/Entries.h"
#include "gdi/draw/Render.h"

namespace qw::gdi::draw {
namespace {

// Windows' default icon size (SM_CXICON, SM_CYICON).
constexpr int kDefaultIconSize = 32;

// Nearest-pixel scaling, as DrawIconEx stretches.
IconImage Scaled(const IconImage& in, int cx, int cy) {
    if (in.width == cx && in.height == cy) return in;
    IconImage out;
    out.width = cx;
    out.height = cy;
    out.alpha = in.alpha;
    out.color.resize(static_cast<size_t>(cx) * cy);
    if (!in.mask.empty()) out.mask.resize(out.color.size());
    for (int y = 0; y < cy; ++y) {
        int sy = static_cast<int>((2LL * y + 1) * in.height / (2LL * cy));
        for (int x = 0; x < cx; ++x) {
            int sx = static_cast<int>((2LL * x + 1) * in.width / (2LL * cx));
            size_t from = static_cast<size_t>(sy) * in.width + sx;
            size_t to = static_cast<size_t>(y) * cx + x;
            out.color[to] = in.color[from];
            if (!in.mask.empty()) out.mask[to] = in.mask[from];
        }
    }
    return out;
}

uint32_t Blend(uint32_t src, uint32_t dst) {
    uint32_t a = src >> 24;
    if (a == 255) return src & 0x00FFFFFF;
    if (a == 0) return dst;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

void Paint(DeviceContext& dc, int x, int y, const IconImage& image, UINT flags) {
    PixelBuffer out = dc.Pixels();
    POINT o = dc.Origin();
    RECT box{x, y, x + image.width, y + image.height};
    bool mask = flags & DI_MASK, color = flags & DI_IMAGE;
    for (const RECT& c : PixelRects(dc, box)) {
        for (int yy = c.top; yy < c.bottom; ++yy) {
            uint32_t* row = out.Row(yy);
            for (int xx = c.left; xx < c.right; ++xx) {
                size_t i = static_cast<size_t>(yy - o.y - y) * image.width + (xx - o.x - x);
                uint32_t src = image.color[i];
                uint32_t andBit = image.mask.empty() ? 0 : image.mask[i];
                uint32_t& d = row[xx];
                if (mask && color && image.alpha) {
                    d = Blend(src, d);
                } else if (mask && color) {
                    // AND the mask, then XOR the colour.
                    d = ((andBit ? d : 0) ^ src) & 0x00FFFFFF;
                } else if (mask) {
                    d = andBit ? 0x00FFFFFF : 0;
                } else {
                    d = src & 0x00FFFFFF;
                }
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
    IconImage image;
    if (!IconPixels(hIcon, cx, cy, &image) || image.width <= 0 || image.height <= 0) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    if (cx == 0) cx = image.width;
    if (cy == 0) cy = image.height;
    IconImage scaled = Scaled(image, cx, cy);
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
    IconImage composed;
    composed.width = cx;
    composed.height = cy;
    for (int y = 0; y < cy; ++y)
        composed.color.insert(composed.color.end(), p.Row(y), p.Row(y) + cx);
    Paint(*dc, xLeft, yTop, composed, DI_IMAGE);
    return TRUE;
}

BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
    return draw::DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, HBRUSH(), DI_NORMAL | DI_DEFAULTSIZE);
}

}  // namespace qw::gdi::draw
