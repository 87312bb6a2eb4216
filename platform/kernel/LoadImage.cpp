// LoadImageA: an icon, cursor or bitmap from a module's resources or from a file, at the
// size asked for.
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include "kernel/ImageLoad.h"

// Colour conversions (monochrome, the 3-D colours, the transparent background) are not
// made: such a call fails rather than give an image that is not what was asked for.
HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
    using namespace qw::images;
    constexpr UINT kKnown = LR_MONOCHROME | LR_LOADFROMFILE | LR_LOADTRANSPARENT | LR_DEFAULTSIZE |
                            LR_VGACOLOR | LR_LOADMAP3DCOLORS | LR_CREATEDIBSECTION | LR_SHARED;
    if ((fuLoad & ~kKnown) || cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HANDLE();
    }
    if (cx > kMaxSide || cy > kMaxSide) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return HANDLE();
    }
    if (fuLoad & (LR_MONOCHROME | LR_LOADTRANSPARENT | LR_LOADMAP3DCOLORS)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return HANDLE();
    }
    switch (type) {
        case IMAGE_BITMAP:
            return HANDLE(LoadBitmapImage(hInst, name, cx, cy, fuLoad));
        case IMAGE_ICON:
        case IMAGE_CURSOR:
            return HANDLE(LoadIconImage(hInst, name, type == IMAGE_CURSOR, cx, cy, fuLoad));
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return HANDLE();
    }
}
