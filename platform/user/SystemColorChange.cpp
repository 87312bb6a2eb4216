// SetSysColors: the machine's colours change for every process, and every top-level
// window hears WM_SYSCOLORCHANGE.
#include <errhandlingapi.h>
#include <winerror.h>
#include <wingdi.h>
#include <winuser.h>

#include "gdi/Color.h"

BOOL WINAPI SetSysColors(int cElements, const INT* lpaElements, const COLORREF* lpaRgbValues) {
    if (cElements < 0 || (cElements > 0 && (lpaElements == nullptr || lpaRgbValues == nullptr))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Every index is checked before any colour changes.
    for (int i = 0; i < cElements; ++i) {
        if (!qw::gdi::IsSystemColor(lpaElements[i])) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    for (int i = 0; i < cElements; ++i) {
        if (!qw::gdi::SetSystemColor(lpaElements[i], lpaRgbValues[i])) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
    }
    SendMessageTimeoutA(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    return TRUE;
}
