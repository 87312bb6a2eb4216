// What an icon or cursor of this process looks like, for drawing it (DrawIconEx, the
// taskbar ...). The kernel decodes an icon's image when it loads it, at the size it was
// loaded at; the drawing layer's CreateIconIndirect makes its icons here too, so that every
// icon is one kind, whoever made it.
#pragma once

#include <windef.h>
#include <wintypes.h>

#include "kernel/Image.h"

namespace qw::icons {

// The icon's or cursor's pixels (kernel/Image.h: premultiplied ARGB32, rows from the top).
// False when `icon` is no icon or cursor of this process.
bool IconPixels(HICON icon, images::Image* out);

// The point of the image that is the cursor's position (an icon's is its centre).
bool IconHotspot(HICON icon, POINT* out);

// An icon or cursor made of `image` (CreateIconIndirect): the caller's, to destroy with
// DestroyIcon, with no resource behind it (its identity's texts are empty). `hotspot`
// counts for a cursor only.
HICON NewIconFromImage(images::Image image, POINT hotspot, bool cursor);

}  // namespace qw::icons
