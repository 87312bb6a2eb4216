// Window-manager work that must run in the thread that owns a window, asked
// for by another thread (Windows does ShowWindow on another thread's window by
// sending to that thread). Travels as a send with proto::kSendInternal.
#pragma once

#include <winuser.h>

namespace qw::desktop {

enum InternalOp : UINT {
    kOpShowWindow = 1,    // wParam: nCmdShow
    kOpSetWindowPos = 2,  // wParam: x, y, cx, cy (16 bits each); lParam: insert-after, flags << 32
    kOpEnableWindow = 3,  // wParam: bEnable
    kOpInvalidate = 4,  // wParam: the rectangle (16 bits each); lParam: has a rectangle 1, erase 2
    kOpValidate = 5,    // as kOpInvalidate
};

// Runs `op` for `hwnd` in its owning thread; the result goes back to the asker.
LRESULT RunInternal(UINT op, HWND hwnd, WPARAM wParam, LPARAM lParam);
// kOpSetWindowPos in the owning thread (client/Geometry.cpp).
LRESULT RunPlacement(HWND hwnd, WPARAM packed, LPARAM afterAndFlags);
// kOpEnableWindow in the owning thread (client/Geometry.cpp).
LRESULT EnableOwn(HWND hwnd, BOOL enable);

}  // namespace qw::desktop
