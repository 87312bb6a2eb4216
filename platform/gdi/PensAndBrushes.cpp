// CreatePen, CreatePenIndirect, CreateSolidBrush, CreateBrushIndirect, and the brush a
// FillRect argument stands for.
#include <wingdi.h>

#include "gdi/Brush.h"
#include "gdi/Color.h"
#include "gdi/Pen.h"
#include "gdi/StockObjects.h"

using namespace qw::gdi;

HPEN WINAPI CreatePenIndirect(CONST LOGPEN* plpen) {
    if (plpen == nullptr || (plpen->lopnStyle & ~PS_STYLE_MASK) != 0 ||
        plpen->lopnStyle > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HPEN();
    }
    LOGPEN log = *plpen;
    log.lopnWidth.x = log.lopnWidth.x < 0 ? -log.lopnWidth.x : log.lopnWidth.x;
    log.lopnWidth.y = 0;
    return HPEN(objects::Insert(std::make_shared<Pen>(log)));
}

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
    LOGPEN log{static_cast<UINT>(iStyle), {cWidth, 0}, color};
    return CreatePenIndirect(&log);
}

HBRUSH WINAPI CreateBrushIndirect(CONST LOGBRUSH* plbrush) {
    // Solid and hollow brushes; hatches and patterns are not drawn here.
    if (plbrush == nullptr || (plbrush->lbStyle != BS_SOLID && plbrush->lbStyle != BS_NULL)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HBRUSH();
    }
    return HBRUSH(objects::Insert(std::make_shared<Brush>(*plbrush)));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    LOGBRUSH log{BS_SOLID, color, 0};
    return CreateBrushIndirect(&log);
}

namespace qw::gdi {

std::shared_ptr<Brush> Brush::OfSystemColor(int index) {
    auto brush = std::make_shared<Brush>(LOGBRUSH{BS_SOLID, SystemColor(index), 0});
    brush->systemColor_ = index;
    return brush;
}

COLORREF Brush::Color() const {
    return systemColor_ >= 0 ? SystemColor(systemColor_) : log_.lbColor;
}

std::shared_ptr<Brush> BrushOrSystemColor(HBRUSH brush) {
    if (brush.value >= 1 && brush.value <= objects::kLastColorBrush) {
        uint32_t handle;
        std::shared_ptr<Brush> b = stock::ColorBrush(static_cast<int>(brush.value) - 1, &handle);
        if (!b) SetLastError(ERROR_INVALID_HANDLE);
        return b;
    }
    return Lookup<Brush>(brush);
}

}  // namespace qw::gdi
