// SaveDC and RestoreDC: a stack of the DC's objects, colours, modes, position and clip;
// IntersectClipRect and ExcludeClipRect narrow the program's clip region.
#include <errhandlingapi.h>
#include <wingdi.h>

#include <climits>

#include "gdi/DeviceContext.h"

using namespace qw::gdi;

namespace {

// The clip a DC without a clip region has: everything.
constexpr RECT kEverything{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};

int Narrowed(DeviceContext& dc, const RECT& rect, int mode) {
    RECT r = rect;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    Region clip = dc.Clip() ? *dc.Clip() : Region(kEverything);
    Region by(r);
    if (!clip.Combine(by, mode)) return ERROR;
    dc.SetClip(&clip);
    return dc.Drawable().Complexity();
}

}  // namespace

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return ERROR;
    return Narrowed(*dc, RECT{left, top, right, bottom}, RGN_AND);
}

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return ERROR;
    return Narrowed(*dc, RECT{left, top, right, bottom}, RGN_DIFF);
}

int WINAPI SaveDC(HDC hdc) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return 0;
    DCState state{dc->pen,
                  dc->brush,
                  dc->font,
                  dc->GetBitmap(),
                  dc->textColor,
                  dc->bkColor,
                  dc->bkMode,
                  dc->position,
                  dc->Clip() ? std::optional<Region>(*dc->Clip()) : std::nullopt};
    dc->saved.push_back(std::move(state));
    return static_cast<int>(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return FALSE;
    int count = static_cast<int>(dc->saved.size());
    // A positive number names a state, a negative one counts back from the last.
    int index = nSavedDC > 0 ? nSavedDC - 1 : count + nSavedDC;
    if (nSavedDC == 0 || index < 0 || index >= count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DCState state = dc->saved[static_cast<size_t>(index)];
    dc->saved.resize(static_cast<size_t>(index));
    if (dc->IsMemory() && state.bitmap.handle != dc->GetBitmap().handle &&
        !dc->SelectBitmap(state.bitmap))
        return FALSE;  // the bitmap went into another DC meanwhile
    dc->pen = state.pen;
    dc->brush = state.brush;
    dc->font = state.font;
    dc->textColor = state.textColor;
    dc->bkColor = state.bkColor;
    dc->bkMode = state.bkMode;
    dc->position = state.position;
    dc->SetClip(state.clip ? &*state.clip : nullptr);
    return TRUE;
}
