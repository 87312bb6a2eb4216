// DrawTextA: lines laid out by TextLayout, placed in the rectangle and drawn.
#include <wingdi.h>

#include <algorithm>
#include <map>
#include <memory>

#include "gdi/draw/Entries.h"
#include "gdi/draw/FontSystem.h"
#include "gdi/draw/TextDrawing.h"
#include "gdi/draw/TextLayout.h"

namespace qw::gdi::draw {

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
    // Each text is laid out once: what was measured is what is drawn.
    std::map<std::u16string, std::unique_ptr<text::Line>, std::less<>> laidOut;
    auto lineOf = [&](std::u16string_view s) -> const text::Line& {
        auto it = laidOut.find(s);
        if (it == laidOut.end())
            it = laidOut.emplace(std::u16string(s), std::make_unique<text::Line>(*face, s)).first;
        return *it->second;
    };
    std::vector<text::LaidLine> lines =
        text::LayOut(wide, format, width,
                     [&](std::u16string_view s) { return s.empty() ? 0 : lineOf(s).Width(); });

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
            style.underline = laid.underline;
            text::DrawLine(*dc, *face, lineOf(laid.text), x, y, style);
        }
        y += lineHeight;
    }
    return answer;
}

}  // namespace qw::gdi::draw
