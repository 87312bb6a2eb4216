// Which window takes the mouse at a screen point: the top-level windows in
// z-order, then down through their children.
#pragma once

#include <cstdint>
#include <vector>

namespace qw::desktop::server {

class WindowTable;

// The deepest visible window whose rectangle holds the point, skipping those with
// WS_EX_TRANSPARENT and those in `skip` (with their children). A disabled
// top-level window takes nothing (0); a disabled child leaves it to its parent.
// Window regions are not looked at: the rectangle decides.
uint32_t MouseTargetAt(const WindowTable& windows, int32_t x, int32_t y,
                       const std::vector<uint32_t>& skip = {});

}  // namespace qw::desktop::server
