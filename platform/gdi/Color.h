// Colours: COLORREF (0x00BBGGRR) against the 32-bit pixels of bitmaps and surfaces
// (blue, green, red, unused: 0x00RRGGBB as a little-endian word), and the system colours.
#pragma once

#include <wingdi.h>

#include <cstdint>

namespace qw::gdi {

inline uint32_t PixelOf(COLORREF c) {
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

inline COLORREF ColorOf(uint32_t pixel) {
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// A palette-relative colour (PALETTERGB, 0x02......) draws as its RGB part.
inline COLORREF Plain(COLORREF c) {
    return c & 0x00FFFFFF;
}

// What a monochrome bitmap holds for a colour: white for light colours, else black.
inline COLORREF Monochrome(COLORREF c) {
    int luminance = GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11;
    return luminance >= 128 * 100 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

// The number of system colours (COLOR_SCROLLBAR .. COLOR_MENUBAR).
inline constexpr int kSystemColors = COLOR_MENUBAR + 1;
bool IsSystemColor(int index);
// The machine's colour of a system colour index (IsSystemColor).
COLORREF SystemColor(int index);
// Changes it for every process of the machine; false for an index that names none.
bool SetSystemColor(int index, COLORREF color);

}  // namespace qw::gdi
