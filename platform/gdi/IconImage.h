// The pixels of an icon, for drawing it. Icons that CreateIconIndirect made are this
// library's own; the icons of modules' resources come from a source that the resource
// side registers.
#pragma once

#include <wintypes.h>

#include <cstdint>
#include <vector>

namespace qw::gdi {

struct IconImage {
    int width = 0;
    int height = 0;
    // 0xAARRGGBB, row by row from the top.
    std::vector<uint32_t> color;
    // One per pixel, 1 where the screen shows through (the AND mask); empty for none.
    std::vector<uint8_t> mask;
    // The colour's alpha byte is the pixel's opacity (a 32-bit icon); otherwise the mask
    // decides and a colour under a set mask bit inverts the screen.
    bool alpha = false;
};

// Gives the image of `icon` closest to cx x cy (0 x 0: the icon's own size); false when
// the source does not know the icon.
using IconPixelSource = bool (*)(HICON icon, int cx, int cy, IconImage* image);

// Registers the source for icons this library did not make (one; a later call replaces it).
void SetIconPixelSource(IconPixelSource source);

// The pixels of any icon: this library's own, else the registered source's answer.
bool IconPixels(HICON icon, int cx, int cy, IconImage* image);

// CreateIconIndirect's icons have handles from here up; DestroyIcon gives them back
// through DestroyCreatedIcon (false for a handle that is not one of them).
inline constexpr uint32_t kFirstCreatedIcon = 0x40000001;
bool DestroyCreatedIcon(HICON icon);

}  // namespace qw::gdi
