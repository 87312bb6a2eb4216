// The files Windows tools keep artwork in: icons (.ico), cursors (.cur) and bitmaps (.bmp).
#pragma once

#include <string>
#include <vector>

#include "SvgRender.h"

namespace qw::art {

struct Hotspot {
    int x = 0;
    int y = 0;
};

// An icon or cursor file with one 32-bit image per picture: a BITMAPINFOHEADER DIB with
// alpha, its AND mask set where a pixel is fully transparent. A cursor's images carry
// their hot spot.
std::string IconFile(const std::vector<Picture>& pictures);
std::string CursorFile(const std::vector<Picture>& pictures, const std::vector<Hotspot>& hotspots);

// A 24-bit bitmap file; transparent parts become white.
std::string BitmapFile(const Picture& picture);

}  // namespace qw::art
