// SystemParametersInfoA for what drawing needs: the non-client metrics with their fonts
// (the menu font above all) and the icon-title font, as Windows XP sets them up.
#include <errhandlingapi.h>
#include <winerror.h>
#include <wingdi.h>

#include <cstring>

#include "gdi/Charset.h"

namespace {

LOGFONTA Font(const char* face, LONG height, LONG weight) {
    LOGFONTA log{};
    log.lfHeight = height;
    log.lfWeight = weight;
    // The fonts carry the machine's character set, as a localised Windows has them.
    log.lfCharSet = qw::gdi::MachineCharset();
    std::strncpy(log.lfFaceName, face, LF_FACESIZE - 1);
    return log;
}

NONCLIENTMETRICSA Metrics() {
    NONCLIENTMETRICSA m{};
    m.cbSize = sizeof m;
    m.iBorderWidth = 1;
    m.iScrollWidth = 17;
    m.iScrollHeight = 17;
    m.iCaptionWidth = 25;
    m.iCaptionHeight = 25;
    m.lfCaptionFont = Font("Trebuchet MS", -13, FW_BOLD);
    m.iSmCaptionWidth = 17;
    m.iSmCaptionHeight = 17;
    m.lfSmCaptionFont = Font("Tahoma", -11, FW_BOLD);
    m.iMenuWidth = 19;
    m.iMenuHeight = 19;
    m.lfMenuFont = Font("Tahoma", -11, FW_NORMAL);
    m.lfStatusFont = Font("Tahoma", -11, FW_NORMAL);
    m.lfMessageFont = Font("Tahoma", -11, FW_NORMAL);
    return m;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace

BOOL WINAPI SystemParametersInfoA(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni) {
    switch (uiAction) {
        case SPI_GETNONCLIENTMETRICS: {
            auto* out = static_cast<NONCLIENTMETRICSA*>(pvParam);
            // The caller says which size of the record it knows; Windows XP knows this one.
            if (out == nullptr || out->cbSize != sizeof(NONCLIENTMETRICSA))
                return Fail(ERROR_INVALID_PARAMETER);
            *out = Metrics();
            return TRUE;
        }
        case SPI_GETICONTITLELOGFONT:
            if (pvParam == nullptr || uiParam != sizeof(LOGFONTA))
                return Fail(ERROR_INVALID_PARAMETER);
            *static_cast<LOGFONTA*>(pvParam) = Font("Tahoma", -11, FW_NORMAL);
            return TRUE;
        default:
            return Fail(ERROR_INVALID_SPI_VALUE);
    }
}
