// CreateFontIndirectA: a font is its LOGFONTA until something draws with it (the
// drawing library finds its face).
#include "gdi/Font.h"

#include <errhandlingapi.h>
#include <winerror.h>

namespace qw::gdi {

Font::Font(const LOGFONTA& log) : log_(log) {
    log_.lfFaceName[LF_FACESIZE - 1] = '\0';
}

}  // namespace qw::gdi

HFONT WINAPI CreateFontIndirectA(CONST LOGFONTA* lplf) {
    if (lplf == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFONT();
    }
    return HFONT(qw::gdi::objects::Insert(std::make_shared<qw::gdi::Font>(*lplf)));
}
