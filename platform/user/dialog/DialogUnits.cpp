// GetDialogBaseUnits, MapDialogRect and the units of a dialog's font.
#include "user/dialog/DialogUnits.h"

#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include "user/dialog/DialogState.h"

namespace qw::user::dialog {
namespace {

// The product is taken in 64 bits so that a large coordinate cannot overflow before the division.
// With base 13 and div 8, 5 gives (65 + 4) / 8 = 8, and -5 gives -8.
LONG Scale(LONG v, LONG base, LONG div) {
    long long p = static_cast<long long>(v) * base;
    // MulDiv's rounding, half away from zero.
    return static_cast<LONG>(p >= 0 ? (p + div / 2) / div : -((-p + div / 2) / div));
}

}  // namespace

SIZE BaseUnitsOf(HFONT font) {
    HDC dc = CreateCompatibleDC(HDC());
    if (!dc) return kSystemUnits;
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    SIZE letters{};
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    bool ok = GetTextMetricsA(dc, &tm) && GetTextExtentPoint32A(dc, kLetters, 52, &letters);
    // The old font goes back in first, so the caller's `font` is not still selected when the DC is
    // deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    if (!ok || tm.tmHeight <= 0) return kSystemUnits;
    // 52 letters over 26 is twice the average width, so adding one and halving rounds it: an
    // extent of 338 gives 13, then 14 / 2 = 7.
    return SIZE{(letters.cx / 26 + 1) / 2, tm.tmHeight};
}

RECT ToPixels(const RECT& u, SIZE base) {
    return RECT{Scale(u.left, base.cx, 4), Scale(u.top, base.cy, 8), Scale(u.right, base.cx, 4),
                Scale(u.bottom, base.cy, 8)};
}

}  // namespace qw::user::dialog

using namespace qw::user::dialog;

LONG WINAPI GetDialogBaseUnits(void) {
    return MAKELONG(kSystemUnits.cx, kSystemUnits.cy);
}

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
    DialogInfo* info = FindDialog(hDlg);
    if (info == nullptr || lpRect == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *lpRect = ToPixels(*lpRect, info->units);
    return TRUE;
}
