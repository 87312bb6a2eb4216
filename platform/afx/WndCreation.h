// What making a window needs across the framework: the framework's own window
// classes, sizes from rectangles.
#pragma once

#include <afxwin.h>

namespace qw::afx {

inline constexpr char kChildClass[] = "AfxWnd";
inline constexpr char kFrameClass[] = "AfxFrameOrView";

// Registers a class with the framework's window procedure, once per module;
// a class of that name registered before counts too.
bool RegisterFrameworkClass(LPCSTR name, UINT style, HCURSOR cursor, HBRUSH brush, HICON icon);

// Width or height from a rectangle's edges; rectDefault's CW_USEDEFAULT comes out as it went in.
inline int RectSpan(LONG from, LONG to) {
    return static_cast<int>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
}

}  // namespace qw::afx
