// Where a new window goes: CreateWindowEx's x, y, cx, cy made into a window
// rectangle in screen coordinates, as Windows resolves them.
#pragma once

#include <windef.h>

#include <cstdint>

namespace qw::desktop::server {

// `parentClient` is the parent's client rectangle for a child, else null.
// CW_USEDEFAULT is honoured for overlapped windows only (x picks the position and
// ignores y, cx the size and ignores cy); for the others it is 0. `cascade` counts
// the overlapped windows placed by default so far.
RECT InitialWindowRect(uint32_t style, int32_t x, int32_t y, int32_t cx, int32_t cy,
                       const RECT* parentClient, uint32_t cascade);

}  // namespace qw::desktop::server
