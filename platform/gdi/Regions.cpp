// CreateRectRgn, CreateRoundRectRgn, CombineRgn and the other region calls.
#include <wingdi.h>

#include <algorithm>
#include <cmath>

#include "gdi/DeviceContext.h"
#include "gdi/Rects.h"
#include "gdi/Region.h"

using namespace qw::gdi;

namespace {

HRGN Register(std::shared_ptr<Region> region) {
    return HRGN(objects::Insert(std::move(region)));
}

}  // namespace

HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) {
    return Register(std::make_shared<Region>(Ordered(x1, y1, x2, y2)));
}

HRGN WINAPI CreateRectRgnIndirect(CONST RECT* lprect) {
    if (lprect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HRGN();
    }
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

HRGN WINAPI CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h) {
    RECT r = Ordered(x1, y1, x2, y2);
    int width = r.right - r.left;
    int height = r.bottom - r.top;
    // The corner ellipses are never larger than the rectangle.
    double ew = std::clamp(std::abs(w), 0, width);
    double eh = std::clamp(std::abs(h), 0, height);
    auto region = std::make_shared<Region>();
    if (ew < 2 || eh < 2) {
        region->Set(r);
        return Register(std::move(region));
    }
    // One band of pixels per row: a pixel is in when its centre is inside the rounded
    // rectangle whose corners are quarters of an ew x eh ellipse.
    double a = ew / 2, b = eh / 2;
    for (int y = r.top; y < r.bottom; ++y) {
        double cy = y + 0.5;
        double inset = 0;
        double dy = 0;
        if (cy < r.top + b)
            dy = r.top + b - cy;
        else if (cy > r.bottom - b)
            dy = cy - (r.bottom - b);
        if (dy > 0) {
            double t = std::min(1.0, dy / b);
            inset = a - a * std::sqrt(1 - t * t);
        }
        int left = r.left + static_cast<int>(std::lround(inset));
        int right = r.right - static_cast<int>(std::lround(inset));
        region->AppendRow(y, left, right);
    }
    return Register(std::move(region));
}

int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
    std::shared_ptr<Region> dst = Lookup<Region>(hrgnDst);
    std::shared_ptr<Region> src1 = Lookup<Region>(hrgnSrc1);
    if (!dst || !src1) return ERROR;
    if (iMode == RGN_COPY) {
        *dst = *src1;
        return dst->Complexity();
    }
    if (iMode < RGN_AND || iMode > RGN_DIFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    std::shared_ptr<Region> src2 = Lookup<Region>(hrgnSrc2);
    if (!src2) return ERROR;
    Region result = *src1;  // the destination may be one of the sources
    if (!result.Combine(*src2, iMode)) return ERROR;
    *dst = result;
    return dst->Complexity();
}

int WINAPI OffsetRgn(HRGN hrgn, int x, int y) {
    std::shared_ptr<Region> region = Lookup<Region>(hrgn);
    if (!region) return ERROR;
    region->Offset(x, y);
    return region->Complexity();
}

int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc) {
    std::shared_ptr<Region> region = Lookup<Region>(hrgn);
    if (!region || lprc == nullptr) return ERROR;
    *lprc = region->Box();
    return region->Complexity();
}

BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y) {
    std::shared_ptr<Region> region = Lookup<Region>(hrgn);
    return region && region->Contains(x, y) ? TRUE : FALSE;
}

BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2) {
    std::shared_ptr<Region> a = Lookup<Region>(hrgn1);
    std::shared_ptr<Region> b = Lookup<Region>(hrgn2);
    if (!a || !b) return ERROR;
    return a->Equals(*b) ? TRUE : FALSE;
}
