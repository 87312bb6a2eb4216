// A brush: a solid colour or nothing (NULL_BRUSH).
#pragma once

#include <wingdi.h>

#include <memory>

#include "gdi/GdiObject.h"

namespace qw::gdi {

class Brush : public Object {
public:
    explicit Brush(const LOGBRUSH& log) : log_(log) {}
    // The brush of a system colour, which follows the colour when it changes.
    static std::shared_ptr<Brush> OfSystemColor(int index);
    DWORD Type() const override { return OBJ_BRUSH; }
    LOGBRUSH Log() const { return {log_.lbStyle, Color(), log_.lbHatch}; }
    bool Null() const { return log_.lbStyle == BS_NULL; }
    COLORREF Color() const;

private:
    LOGBRUSH log_;
    int systemColor_ = -1;
};

// The brush a handle stands for where Windows also takes COLOR_* + 1 (FillRect,
// FrameRect, FillRgn); null with ERROR_INVALID_HANDLE for neither.
std::shared_ptr<Brush> BrushOrSystemColor(HBRUSH brush);

}  // namespace qw::gdi
