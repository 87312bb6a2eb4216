// DefWindowProc draws the frame and caption (WM_NCPAINT, WM_NCACTIVATE, a new title),
// which needs drawing, a layer above this one: the layer that paints registers how
// (from a static initialiser). Without it nothing is drawn.
#pragma once

#include <windef.h>

namespace qw::desktop {

struct NonClientPainter {
    void (*paint)(HWND hwnd) = nullptr;                  // the frame and caption as they are
    void (*activate)(HWND hwnd, bool active) = nullptr;  // the caption shows active or not
};
void RegisterNonClientPainter(const NonClientPainter& painter);
const NonClientPainter& NonClientPainting();

}  // namespace qw::desktop
