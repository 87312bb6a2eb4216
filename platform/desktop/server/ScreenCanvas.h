// Pixels the compositor draws into: the screen's or one window's picture, 32-bit
// 0x00RRGGBB (blue in the lowest byte, as a window surface), rows from the top; and
// the text drawing that a higher layer lends the server (ScreenText.h).
#pragma once

#include <windef.h>

#include <algorithm>
#include <cstdint>

namespace qw::desktop::server {

struct Canvas {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;

    uint32_t* Row(int y) const { return pixels + static_cast<size_t>(y) * width; }
    // `r` cut to the canvas (empty when outside it).
    RECT Clip(const RECT& r) const {
        RECT c{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, width),
               std::min<LONG>(r.bottom, height)};
        if (c.right < c.left) c.right = c.left;
        if (c.bottom < c.top) c.bottom = c.top;
        return c;
    }
    void Fill(const RECT& r, uint32_t rgb) const {
        RECT c = Clip(r);
        for (LONG y = c.top; y < c.bottom; ++y) std::fill(Row(y) + c.left, Row(y) + c.right, rgb);
    }
    void Frame(const RECT& r, uint32_t rgb) const {
        Fill(RECT{r.left, r.top, r.right, r.top + 1}, rgb);
        Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, rgb);
        Fill(RECT{r.left, r.top, r.left + 1, r.bottom}, rgb);
        Fill(RECT{r.right - 1, r.top, r.right, r.bottom}, rgb);
    }
    // Premultiplied 0xAARRGGBB pixels, size x size, laid over the canvas at (x, y).
    void Blend(const uint32_t* argb, int w, int h, int x, int y) const {
        for (int j = 0; j < h; ++j) {
            int cy = y + j;
            if (cy < 0 || cy >= height) continue;
            for (int i = 0; i < w; ++i) {
                int cx = x + i;
                if (cx < 0 || cx >= width) continue;
                uint32_t s = argb[j * w + i];
                uint32_t a = s >> 24;
                uint32_t& d = Row(cy)[cx];
                uint32_t out = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                    uint32_t v = sc + (dc * (255 - a) + 127) / 255;
                    out |= std::min<uint32_t>(v, 255) << shift;
                }
                d = out;
            }
        }
    }
};

// 0x00RRGGBB from the parts.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return (r << 16) | (g << 8) | b;
}

}  // namespace qw::desktop::server
