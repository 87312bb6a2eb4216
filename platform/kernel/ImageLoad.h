// The kernel's loaders behind LoadImageA, LoadIconA, LoadCursorA and LoadBitmapA.
#pragma once

#include <wintypes.h>

namespace qw::images {

// Icons and cursors: `module`'s resource (NULL: the system's own, by the OIC_/OCR_ and
// IDI_/IDC_ numbers) or, with LR_LOADFROMFILE, the .ico/.cur file `name`. cx/cy 0: the
// system size with LR_DEFAULTSIZE, else the chosen image's own size.
HICON LoadIconImage(HINSTANCE module, LPCSTR name, bool cursor, int cx, int cy, UINT flags);

// Bitmaps: `module`'s RT_BITMAP or, with LR_LOADFROMFILE, the .bmp file `name`, stretched
// to cx x cy where they are not 0.
HBITMAP LoadBitmapImage(HINSTANCE module, LPCSTR name, int cx, int cy, UINT flags);

// The system's size of icons and cursors (SM_CXICON, SM_CXCURSOR), and of small icons.
inline constexpr int kIconSize = 32;
inline constexpr int kSmallIconSize = 16;
inline constexpr int kCursorSize = 32;

// The largest side an image is made at; a larger request fails for want of memory.
inline constexpr int kMaxSide = 4096;

}  // namespace qw::images
