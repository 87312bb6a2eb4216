// The bitmaps that the kernel loads from resources and files (LoadBitmapA, LoadImageA),
// for the drawing layer, which selects them into device contexts and deletes them
// (DeleteObject): it knows them by these calls, as their handles are the kernel's.
#pragma once

#include <wintypes.h>

#include "kernel/Image.h"

namespace qw::bitmaps {

// The bitmap's pixels (kernel/Image.h; opaque unless the bitmap had alpha). False when
// `bitmap` is no bitmap that the kernel loaded, or one deleted.
bool BitmapPixels(HBITMAP bitmap, images::Image* out);

// Frees a loaded bitmap; false when it is none (or freed already).
bool DeleteBitmap(HBITMAP bitmap);

}  // namespace qw::bitmaps
