// What the window layer builds on: a device context over pixels that it owns (a
// window's surface in shared memory), moved and clipped as the window is, and the
// rectangles of a region.
#pragma once

#include <windef.h>
#include <wingdi.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qw::gdi {

// 32-bit pixels, blue in the lowest byte; the fourth byte is not used, and where GDI
// draws it is left undefined. `top` is the first byte of the top row; `stride` the bytes
// from one row to the next below it (negative for a bottom-up DIB).
struct PixelBuffer {
    uint8_t* top = nullptr;
    int width = 0;
    int height = 0;
    ptrdiff_t stride = 0;

    uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(top + y * stride); }
};

// A device context that draws into `pixels`, which must outlive it (DeleteDC ends it).
// Its (0,0) lies at `origin` in the buffer, and it touches nothing outside `visible`
// (a region in the DC's coordinates; null for the whole buffer), whatever clip region
// the program selects.
HDC CreateSurfaceDC(const PixelBuffer& pixels, POINT origin, HRGN visible);

// The window moved inside its surface, or the part it may paint changed (BeginPaint's
// update region): the same as creating the DC anew, keeping its objects and colours.
// False (ERROR_INVALID_HANDLE) when `dc` is no surface DC.
bool SetSurfaceDCClip(HDC dc, POINT origin, HRGN visible);

// The rectangles that make up a region, top to bottom and left to right; false
// (ERROR_INVALID_HANDLE) when `region` is none.
bool RegionRects(HRGN region, std::vector<RECT>* rects);

}  // namespace qw::gdi
