// A pen: style, width and colour, as CreatePen made it.
#pragma once

#include <wingdi.h>

#include "gdi/GdiObject.h"

namespace qw::gdi {

class Pen : public Object {
public:
    explicit Pen(const LOGPEN& log) : log_(log) {}
    DWORD Type() const override { return OBJ_PEN; }
    const LOGPEN& Log() const { return log_; }
    bool Null() const { return (log_.lopnStyle & PS_STYLE_MASK) == PS_NULL; }
    // A width of 0 draws one pixel wide, as 1 does.
    int Width() const { return log_.lopnWidth.x < 1 ? 1 : log_.lopnWidth.x; }

private:
    LOGPEN log_;
};

}  // namespace qw::gdi
