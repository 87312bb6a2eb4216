// Drawing on a DC's pixels: cairo over its target, clipped to where the DC may draw,
// and direct pixel work for what cairo does not do (raster operations, inverting).
#pragma once

#include <cairo.h>
#include <wingdi.h>

#include <vector>

#include "gdi/DeviceContext.h"

namespace qw::gdi::draw {

// Cairo over the DC's target, in the DC's coordinates and clipped, with an empty path;
// null for a DC without pixels. Call Done() with the bounds touched after drawing.
cairo_t* Cairo(DeviceContext& dc);

// Sets cairo's source to the colour as the DC's target holds it.
void SetSource(DeviceContext& dc, cairo_t* cr, COLORREF color);

// The clip rectangles (in buffer coordinates) that meet `bounds` (in the DC's), with
// cairo's drawing brought into memory first.
std::vector<RECT> PixelRects(DeviceContext& dc, const RECT& bounds);

// After drawing inside `bounds` (DC coordinates): cairo learns of the pixels written, a
// monochrome target keeps black and white only, and the bitmap is marked as drawn.
void Done(DeviceContext& dc, const RECT& bounds);

}  // namespace qw::gdi::draw
