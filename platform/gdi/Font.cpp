// CreateFontIndirectA: a font is its LOGFONTA until something draws with it.
#include "gdi/Font.h"

#include "gdi/FontSystem.h"

namespace qw::gdi {

Font::Font(const LOGFONTA& log) : log_(log) {
    log_.lfFaceName[LF_FACESIZE - 1] = '\0';
}

std::shared_ptr<const text::Face> Font::Face() const {
    if (!face_) face_ = text::Realize(log_);
    return face_;
}

}  // namespace qw::gdi

HFONT WINAPI CreateFontIndirectA(CONST LOGFONTA* lplf) {
    if (lplf == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFONT();
    }
    return HFONT(qw::gdi::objects::Insert(std::make_shared<qw::gdi::Font>(*lplf)));
}
