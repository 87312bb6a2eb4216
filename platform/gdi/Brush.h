// A brush: a solid colour or nothing (NULL_BRUSH).
#pragma once

#include <wingdi.h>

#include <memory>

#include "gdi/GdiObject.h"

namespace qw::gdi {

class Brush : public Object {
public:
    explicit Brush(const LOGBRUSH& log) : log_(log) {}
    DWORD Type() const override { return OBJ_BRUSH; }
    const LOGBRUSH& Log() const { return log_; }
    bool Null() const { return log_.lbStyle == BS_NULL; }
    COLORREF Color() const { return log_.lbColor; }

private:
    LOGBRUSH log_;
};

// The brush a handle stands for where Windows also takes COLOR_* + 1 (FillRect,
// FrameRect, FillRgn); null with ERROR_INVALID_HANDLE for neither.
std::shared_ptr<Brush> BrushOrSystemColor(HBRUSH brush);

}  // namespace qw::gdi
