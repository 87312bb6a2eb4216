// Device-independent bitmaps as resources and files hold them: a BITMAPINFOHEADER (or
// its V4/V5 forms), the colour table or bit masks, the rows from the bottom (from the top
// for a negative height). An icon's or cursor's image is one too, twice as high: the
// colour rows, then the AND mask that marks the transparent pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/Image.h"

namespace qw::images {

enum class DibUse { Bitmap, Icon };

// Uncompressed DIBs of 1, 4, 8, 16, 24 and 32 bits a pixel (BI_RGB, and BI_BITFIELDS for
// 16 and 32). An icon takes its transparency from the alpha of a 32-bit image that has
// any, else from the AND mask; a bitmap is opaque, except a 32-bit one with alpha, which
// is taken as premultiplied (as AlphaBlend reads it). False for anything else, as for
// the PNG images that Windows before Vista cannot read either.
bool DecodeDib(const uint8_t* data, size_t size, DibUse use, Image* out);

// The size a DIB's header says (an icon's without its mask); false if it is no DIB.
bool DibSize(const uint8_t* data, size_t size, DibUse use, int* width, int* height, int* bitCount);

}  // namespace qw::images
