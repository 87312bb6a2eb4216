// The face of a font, found on its first use.
#include "gdi/Font.h"
#include "gdi/draw/FontSystem.h"

namespace qw::gdi {

std::shared_ptr<const text::Face> Font::Face() const {
    if (!face_) face_ = text::Realize(log_);
    return face_;
}

}  // namespace qw::gdi
