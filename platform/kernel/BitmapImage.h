// The bitmaps that the kernel loads from resources and files (LoadBitmapA, LoadImageA),
// for the drawing layer, which selects them into device contexts, draws into them and
// deletes them (DeleteObject): their handles are the kernel's, and the drawing layer takes
// a bitmap over the first time it meets its handle, so that its pixels have one keeper.
#pragma once

#include <wintypes.h>

#include "kernel/Image.h"

namespace qw::bitmaps {

// The bitmap's pixels (kernel/Image.h; opaque unless the bitmap had alpha). False when
// `bitmap` is no bitmap that the kernel holds.
bool BitmapPixels(HBITMAP bitmap, images::Image* out);

// Hands a loaded bitmap over to the drawing layer, which keeps its pixels from then on. A
// bitmap that is the caller's leaves the kernel; a shared one (LR_SHARED) stays here too,
// as loading it again gives the same handle, and `*shared` says so. False when `bitmap` is
// no bitmap that the kernel holds.
bool TakeBitmap(HBITMAP bitmap, images::Image* out, bool* shared);

}  // namespace qw::bitmaps
