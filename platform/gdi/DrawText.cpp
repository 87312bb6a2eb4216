// DrawTextA: lines laid out by TextLayout, placed in the rectangle and drawn.
#include <wingdi.h>

#include <algorithm>

#include "gdi/FontSystem.h"
#include "gdi/TextDrawing.h"
#include "gdi/TextLayout.h"

using namespace qw::gdi;

int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return 0;
    if (lprc == nullptr || (lpchText == nullptr && cchText != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string wide = cchText == 0 ? std::u16string() : text::Wide(lpchText, cchText);
    if (wide.empty()) {
        if (format & DT_CALCRECT) {
            lprc->right = lprc->left;
            lprc->bottom = lprc->top;
        }
        return 0;
    }

    std::lock_guard lock(text::Mutex());
    std::shared_ptr<const text::Face> face = dc->font.object->Face();
    const TEXTMETRICA& tm = face->metrics;
    int width = lprc->right - lprc->left;
    std::vector<text::LaidLine> lines = text::LayOut(
        wide, format, width, [&](std::u16string_view s) { return text::Width(*face, s); });

    int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    int total = lineHeight * static_cast<int>(lines.size());
    int top = lprc->top;
    // Vertical placement applies to a single line only.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = lprc->top + (lprc->bottom - lprc->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = lprc->bottom - lineHeight;
    }
    int answer = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))
                     ? top + lineHeight - lprc->top
                     : total;

    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const text::LaidLine& line : lines) widest = std::max(widest, line.width);
        lprc->right = lprc->left + widest;
        lprc->bottom = lprc->top + total;
        return answer;
    }

    RECT clip = *lprc;
    text::LineStyle style;
    style.clip = (format & DT_NOCLIP) ? nullptr : &clip;
    style.drawText = !(format & DT_PREFIXONLY);
    int y = top;
    for (const text::LaidLine& laid : lines) {
        int x = lprc->left;
        if (format & DT_CENTER)
            x = lprc->left + (width - laid.width) / 2;
        else if (format & DT_RIGHT)
            x = lprc->right - laid.width;
        if (!laid.text.empty()) {
            text::Line line(*face, laid.text);
            style.underline = laid.underline;
            text::DrawLine(*dc, *face, line, x, y, style);
        }
        y += lineHeight;
    }
    return answer;
}
