// CreateCompatibleDC, DeleteDC, the DC's colours, modes and current position, its clip region, its
// capabilities; and the DCs over the window layer's pixels.
#include <wingdi.h>

#include "gdi/DeviceContext.h"
#include "gdi/Surface.h"

using namespace qw::gdi;

HDC WINAPI CreateCompatibleDC(HDC hdc) {
    // Every DC here is 32 bits deep, so any DC (or none: the screen) will do.
    if (hdc && !LookupDC(hdc)) return HDC();
    return HDC(objects::Insert(std::make_shared<DeviceContext>()));
}

BOOL WINAPI DeleteDC(HDC hdc) {
    if (!LookupDC(hdc)) return FALSE;
    return objects::Remove(hdc.value) ? TRUE : FALSE;
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->textColor;
    dc->textColor = color;
    return old;
}

COLORREF WINAPI GetTextColor(HDC hdc) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    return dc ? dc->textColor : CLR_INVALID;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->bkColor;
    dc->bkColor = color;
    return old;
}

COLORREF WINAPI GetBkColor(HDC hdc) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    return dc ? dc->bkColor : CLR_INVALID;
}

int WINAPI SetBkMode(HDC hdc, int mode) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return 0;
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}

int WINAPI GetBkMode(HDC hdc) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    return dc ? dc->bkMode : 0;
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return 0;
    switch (index) {
        case BITSPIXEL:
            return dc->BitsPerPixel();
        case PLANES:
            return 1;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return 96;  // the display at "normal size"
        default:
            return 0;
    }
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return FALSE;
    if (lppt) *lppt = dc->position;
    dc->position = {x, y};
    return TRUE;
}

BOOL WINAPI GdiFlush(void) {
    return TRUE;  // every call draws before it returns
}

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return ERROR;
    if (!hrgn) {
        dc->SetClip(nullptr);
        return SIMPLEREGION;
    }
    std::shared_ptr<Region> region = Lookup<Region>(hrgn);
    if (!region) return ERROR;
    dc->SetClip(region.get());
    return dc->Drawable().Complexity();
}

int WINAPI GetClipBox(HDC hdc, LPRECT lprect) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc || lprect == nullptr) return ERROR;
    Region drawable = dc->Drawable();
    *lprect = drawable.Box();
    return drawable.Complexity();
}

namespace qw::gdi {

HDC CreateSurfaceDC(const PixelBuffer& pixels, POINT origin, HRGN visible) {
    std::shared_ptr<Region> region;
    if (visible && !(region = Lookup<Region>(visible))) return HDC();
    return HDC(objects::Insert(std::make_shared<DeviceContext>(pixels, origin, region.get())));
}

bool SetSurfaceDCClip(HDC hdc, POINT origin, HRGN visible) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return false;
    if (dc->IsMemory()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    std::shared_ptr<Region> region;
    if (visible && !(region = Lookup<Region>(visible))) return false;
    dc->Retarget(dc->Pixels(), origin, region.get());
    return true;
}

bool RegionRects(HRGN hrgn, std::vector<RECT>* rects) {
    std::shared_ptr<Region> region = Lookup<Region>(hrgn);
    if (!region) return false;
    *rects = region->Rects();
    return true;
}

}  // namespace qw::gdi
