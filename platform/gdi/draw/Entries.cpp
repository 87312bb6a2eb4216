// The table that the GDI library finds in this one.
#include "gdi/draw/Entries.h"

namespace {

const qw::gdi::DrawingCalls kCalls = {
#define QW_DRAWING_POINTER(result, name, parameters, arguments, missing) &qw::gdi::draw::name,
    QW_GDI_DRAWING_CALLS(QW_DRAWING_POINTER) QW_GDI_DRAWING_HELPERS(QW_DRAWING_POINTER)
#undef QW_DRAWING_POINTER
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const qw::gdi::DrawingCalls* QwGdiDrawingCalls() {
    return &kCalls;
}
