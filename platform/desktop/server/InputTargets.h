// Which window takes the mouse at a screen point: the top-level windows in
// z-order, then down through their children.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace qw::desktop::server {

class WindowTable;

// Whether a window's region (SetWindowRgn) holds a screen point; true for a window
// without one. Empty: no window has a region, the rectangles decide.
using RegionTest = std::function<bool(uint32_t hwnd, int32_t x, int32_t y)>;

// The deepest visible window whose rectangle (and region) holds the point, skipping
// those with WS_EX_TRANSPARENT and those in `skip` (with their children). A disabled
// top-level window takes nothing (0); a disabled child leaves it to its parent.
uint32_t MouseTargetAt(const WindowTable& windows, int32_t x, int32_t y,
                       const std::vector<uint32_t>& skip = {}, const RegionTest& region = {});

}  // namespace qw::desktop::server
