// Handle values for the window manager's and drawing objects of this process: icons,
// cursors, bitmaps and menus that the kernel loads, and whatever else a layer above makes
// (its brushes, fonts, bitmaps ...), so that no two objects of the process ever share a
// value, whatever their kind. Values start at 0x00020001 and are never reused; the
// system's shared icons and cursors lie below (0x00010001 ...), as do the drawing layer's
// stock objects (0x0100 + their GetStockObject index, 0x0200 + COLOR_* for the system
// colours' brushes), the same in every process.
#pragma once

#include <cstdint>

namespace qw {

uint32_t NewUserHandle();

}  // namespace qw
