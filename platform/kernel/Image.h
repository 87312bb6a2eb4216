// The pixels of an icon, cursor or bitmap that the kernel loaded from resources or files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qw::images {

// 32-bit pixels 0xAARRGGBB in the machine's byte order (B, G, R, A in memory), alpha
// premultiplied, rows from the top, no padding: cairo's CAIRO_FORMAT_ARGB32 as it is.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// `source` resampled to width x height (area averaging; both at least 1).
Image Scaled(const Image& source, int width, int height);

}  // namespace qw::images
