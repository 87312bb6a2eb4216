// The drawing library's implementations of the calls that draw, one per entry of
// gdi/DrawingEntries.h.
#pragma once

#include "gdi/DrawingEntries.h"

namespace qw::gdi::draw {

#define QW_DRAWING_DECLARATION(result, name, parameters, arguments, missing) result name parameters;
QW_GDI_DRAWING_CALLS(QW_DRAWING_DECLARATION)
QW_GDI_DRAWING_HELPERS(QW_DRAWING_DECLARATION)
#undef QW_DRAWING_DECLARATION

}  // namespace qw::gdi::draw
