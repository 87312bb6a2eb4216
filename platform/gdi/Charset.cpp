// The machine's character set.
#include "gdi/Charset.h"

#include "kernel/CodePage.h"

namespace qw::gdi {

BYTE MachineCharset() {
    switch (codepage::Ansi()) {
        case 874:
            return THAI_CHARSET;
        case 932:
            return SHIFTJIS_CHARSET;
        case 936:
            return GB2312_CHARSET;
        case 949:
            return HANGEUL_CHARSET;
        case 950:
            return CHINESEBIG5_CHARSET;
        case 1250:
            return EASTEUROPE_CHARSET;
        case 1251:
            return RUSSIAN_CHARSET;
        case 1253:
            return GREEK_CHARSET;
        case 1254:
            return TURKISH_CHARSET;
        case 1255:
            return HEBREW_CHARSET;
        case 1256:
            return ARABIC_CHARSET;
        case 1257:
            return BALTIC_CHARSET;
        default:
            return ANSI_CHARSET;
    }
}

}  // namespace qw::gdi
