// BitBlt and StretchBlt between DCs (one DC to itself too), with every raster operation
// and the monochrome conversions Windows makes.
#include <wingdi.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "gdi/Color.h"
#include "gdi/DeviceContext.h"
#include "gdi/Rects.h"
#include "gdi/draw/Entries.h"
#include "gdi/draw/Render.h"
#include "gdi/draw/Rop.h"

namespace qw::gdi::draw {

namespace {

// Reads source pixels as the destination takes them: from a monochrome bitmap, black
// becomes the destination's text colour and white its background colour; into a
// monochrome one, the source's background colour becomes white and the rest black.
class SourceReader {
public:
    SourceReader(DeviceContext& src, DeviceContext& dst)
        : pixels_(src.Pixels()), origin_(src.Origin()) {
        if (src.IsMonochrome() && !dst.IsMonochrome()) {
            mode_ = Mode::FromMono;
            black_ = dst.Pixel(dst.textColor);
            white_ = dst.Pixel(dst.bkColor);
        } else if (!src.IsMonochrome() && dst.IsMonochrome()) {
            mode_ = Mode::ToMono;
            background_ = PixelOf(Plain(src.bkColor));
        }
    }

    bool Inside(int x, int y) const {
        x += origin_.x;
        y += origin_.y;
        return x >= 0 && y >= 0 && x < pixels_.width && y < pixels_.height;
    }

    // (x, y) in the source DC's coordinates, inside it.
    uint32_t At(int x, int y) const {
        uint32_t p = pixels_.Row(y + origin_.y)[x + origin_.x] & 0x00FFFFFF;
        switch (mode_) {
            case Mode::FromMono:
                return p ? white_ : black_;
            case Mode::ToMono:
                return p == background_ ? 0x00FFFFFF : 0;
            default:
                return p;
        }
    }

    bool IsPlain() const { return mode_ == Mode::Plain; }

    RECT Bounds() const {
        return {-origin_.x, -origin_.y, pixels_.width - origin_.x, pixels_.height - origin_.y};
    }

private:
    enum class Mode { Plain, FromMono, ToMono };
    PixelBuffer pixels_;
    POINT origin_;
    Mode mode_ = Mode::Plain;
    uint32_t black_ = 0, white_ = 0, background_ = 0;
};

// A plain copy of the same size: whole rows at a time (in the order that keeps an
// overlapping copy within one bitmap right).
void CopyRows(DeviceContext& src, DeviceContext& dst, const RECT& dest, POINT toSource) {
    PixelBuffer in = src.Pixels(), out = dst.Pixels();
    POINT si = src.Origin(), di = dst.Origin();
    RECT sourceBounds{-si.x, -si.y, in.width - si.x, in.height - si.y};
    // The destination pixels whose source exists, in the destination DC's coordinates.
    RECT wanted = Intersection(dest, Offset(sourceBounds, -toSource.x, -toSource.y));
    std::vector<RECT> rects = PixelRects(dst, wanted);
    bool upward = in.top == out.top && toSource.y < 0;
    for (const RECT& c : rects) {
        size_t bytes = static_cast<size_t>(c.right - c.left) * 4;
        for (int i = 0; i < c.bottom - c.top; ++i) {
            int y = upward ? c.bottom - 1 - i : c.top + i;
            int sy = y - di.y + toSource.y + si.y;
            int sx = c.left - di.x + toSource.x + si.x;
            std::memmove(out.Row(y) + c.left, in.Row(sy) + sx, bytes);
        }
    }
    Done(dst, wanted);
}

struct Mapping {
    // Destination rectangle (DC coordinates) and, for each of its columns and rows, the
    // source column and row, or -1 past the source's edge.
    RECT dest;
    std::vector<int> columns;
    std::vector<int> rows;
};

// Nearest-pixel mapping of a source span onto a destination span; a negative extent on
// one side only mirrors the picture.
void MapAxis(int dst, int dstExtent, int src, int srcExtent, int* dstStart, std::vector<int>* map) {
    bool mirror = (dstExtent < 0) != (srcExtent < 0);
    int dn = std::abs(dstExtent), sn = std::abs(srcExtent);
    *dstStart = dstExtent < 0 ? dst + dstExtent + 1 : dst;
    int srcStart = srcExtent < 0 ? src + srcExtent + 1 : src;
    map->resize(dn);
    for (int i = 0; i < dn; ++i) {
        int k = static_cast<int>((static_cast<long long>(2 * i + 1) * sn) / (2LL * dn));
        (*map)[i] = srcStart + (mirror ? sn - 1 - k : k);
    }
}

BOOL Blit(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
          int wSrc, int hSrc, DWORD rop) {
    std::shared_ptr<DeviceContext> dst = LookupDC(hdcDest);
    if (!dst) return FALSE;
    uint8_t code = Rop3(rop);
    if (!UsesSource(code)) return draw::PatBlt(hdcDest, xDest, yDest, wDest, hDest, rop);
    std::shared_ptr<DeviceContext> src = LookupDC(hdcSrc);
    if (!src) return FALSE;
    if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0) return TRUE;
    if (!Cairo(*dst) || !Cairo(*src)) return TRUE;

    Mapping m;
    int left = 0, top = 0;
    MapAxis(xDest, wDest, xSrc, wSrc, &left, &m.columns);
    MapAxis(yDest, hDest, ySrc, hSrc, &top, &m.rows);
    m.dest = {left, top, left + static_cast<int>(m.columns.size()),
              top + static_cast<int>(m.rows.size())};

    SourceReader reader(*src, *dst);
    PixelRects(*src, reader.Bounds());  // brings cairo's drawing into memory
    uint32_t pattern = 0;
    if (UsesPattern(code)) {
        if (!dst->brush.object || dst->brush.object->Null()) return TRUE;
        pattern = dst->Pixel(dst->brush.object->Color());
    }
    if (code == 0xCC && reader.IsPlain() && wDest == wSrc && hDest == hSrc && wDest > 0 &&
        hDest > 0) {
        CopyRows(*src, *dst, m.dest, {xSrc - xDest, ySrc - yDest});
        return TRUE;
    }
    // A copy within one DC reads what was there before.
    bool same = src->Pixels().top == dst->Pixels().top;
    PixelBuffer out = dst->Pixels();
    POINT o = dst->Origin();
    std::vector<RECT> rects = PixelRects(*dst, m.dest);
    std::vector<std::vector<uint32_t>> copies;
    if (same) {
        for (const RECT& c : rects) {
            std::vector<uint32_t> copy;
            for (int y = c.top; y < c.bottom; ++y) {
                int sy = m.rows[y - o.y - m.dest.top];
                for (int x = c.left; x < c.right; ++x) {
                    int sx = m.columns[x - o.x - m.dest.left];
                    copy.push_back(reader.Inside(sx, sy) ? reader.At(sx, sy) : 0xFF000000u);
                }
            }
            copies.push_back(std::move(copy));
        }
    }
    for (size_t i = 0; i < rects.size(); ++i) {
        const RECT& c = rects[i];
        size_t k = 0;
        for (int y = c.top; y < c.bottom; ++y) {
            uint32_t* row = out.Row(y);
            int sy = m.rows[y - o.y - m.dest.top];
            for (int x = c.left; x < c.right; ++x, ++k) {
                int sx = m.columns[x - o.x - m.dest.left];
                uint32_t s;
                if (same) {
                    s = copies[i][k];
                    if (s == 0xFF000000u) continue;
                } else {
                    // Past the source's edge nothing is copied.
                    if (!reader.Inside(sx, sy)) continue;
                    s = reader.At(sx, sy);
                }
                row[x] = code == 0xCC ? s : ApplyRop(code, pattern, s, row[x]);
            }
        }
    }
    Done(*dst, m.dest);
    return TRUE;
}

}  // namespace

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    if (cx < 0 || cy < 0) return TRUE;
    return Blit(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                       int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
    return Blit(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop);
}

}  // namespace qw::gdi::draw
