// The backing surface of a top-level window: 32-bit pixels of the window's size in
// a memfd, made by the owning process on the first device context that can draw
// there, so that a hidden or message-only window never has one. Children paint
// into their top-level window's surface.
#pragma once

#include <windef.h>

#include <cstdint>

#include "gdi/Surface.h"

namespace qw::user {

// The surface of top-level window `top`, made or resized to the window's size; false
// when the window is gone or hidden.
bool SurfaceFor(HWND top, gdi::PixelBuffer* pixels);
// One pixel of the surface as it is (0x00RRGGBB); false without a surface or outside it.
bool ReadSurfacePixel(HWND top, int x, int y, uint32_t* pixel);

}  // namespace qw::user
