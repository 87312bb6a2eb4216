// TextOutA, GetTextExtentPoint32A, GetTextMetricsA, and the drawing of a line of text.
#include <wingdi.h>

#include <algorithm>
#include <cstring>

#include "gdi/Rects.h"
#include "gdi/draw/Entries.h"
#include "gdi/draw/FontSystem.h"
#include "gdi/draw/Render.h"
#include "gdi/draw/TextDrawing.h"
#include "kernel/CodePage.h"

namespace qw::gdi::text {

using draw::Cairo;
using draw::Done;
using draw::SetSource;

// Converts ANSI text to UTF-16, then measures it or draws it as a single line with the font
// selected in the DC. The exported functions check their arguments, convert the text and only then
// take text::Mutex(), which they hold while they use the face. DrawLine takes no lock itself, so
// its caller has to hold the mutex, as TextOutA does.
std::u16string Wide(LPCSTR text, int count) {
    size_t n = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
    return codepage::AnsiToWide(std::string_view(text, n));
}

void DrawLine(DeviceContext& dc, const Face& face, const Line& line, int x, int top,
              const LineStyle& style) {
    cairo_t* cr = Cairo(dc);
    if (cr == nullptr) return;
    RECT cell{x, top, x + line.Width(), top + face.metrics.tmHeight};
    // Save and restore keep style.clip from staying on the DC's context after this line.
    cairo_save(cr);
    if (style.clip) {
        cairo_rectangle(cr, style.clip->left, style.clip->top, style.clip->right - style.clip->left,
                        style.clip->bottom - style.clip->top);
        cairo_clip(cr);
    }
    // With the underline alone the background is left as it is, since filling the cell would wipe
    // out text already there.
    if (dc.bkMode == OPAQUE && style.drawText) {
        SetSource(dc, cr, dc.bkColor);
        cairo_rectangle(cr, cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
        cairo_fill(cr);
    }
    SetSource(dc, cr, dc.textColor);
    if (style.drawText) line.Draw(cr, x, top + face.metrics.tmAscent);
    if (style.underline >= 0) {
        int ux = 0, uw = 0;
        line.CharacterSpan(static_cast<size_t>(style.underline), &ux, &uw);
        // One pixel for each 14 of the em size, but at least one: 28 gives 2, and 13 would give 0.
        // The underline starts one pixel below the baseline.
        int thickness = std::max(1, face.em / 14);
        cairo_rectangle(cr, x + ux, top + face.metrics.tmAscent + 1, uw, thickness);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // The clip is applied before the margin is added, so the reported area can be larger than what
    // was drawn.
    RECT touched = cell;
    if (style.clip) touched = Intersection(touched, *style.clip);
    // Glyphs may reach outside their cell (italics, accents above the ascent).
    touched.left -= face.em / 2;
    touched.right += face.em / 2;
    touched.top -= face.em / 2;
    touched.bottom += face.em / 2;
    Done(dc, touched);
}

}  // namespace qw::gdi::text

namespace qw::gdi::draw {

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return FALSE;
    if (c < 0 || (lpString == nullptr && c > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // An empty text succeeds without reading lpString, which may be null here.
    if (c == 0) return TRUE;
    std::u16string wide = text::Wide(lpString, c);
    // Declared before the face and the line so that it is released only after both are destroyed.
    std::lock_guard lock(text::Mutex());
    std::shared_ptr<const text::Face> face = dc->font.object->Face();
    text::Line line(*face, wide);
    text::DrawLine(*dc, *face, line, x, y);
    return TRUE;
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return FALSE;
    if (c < 0 || psizl == nullptr || (lpString == nullptr && c > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // An empty text still gets the font's full height.
    std::u16string wide = c == 0 ? std::u16string() : text::Wide(lpString, c);
    std::lock_guard lock(text::Mutex());
    std::shared_ptr<const text::Face> face = dc->font.object->Face();
    psizl->cx = text::Width(*face, wide);
    psizl->cy = face->metrics.tmHeight;
    return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return FALSE;
    if (lptm == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(text::Mutex());
    *lptm = dc->font.object->Face()->metrics;
    return TRUE;
}

// Takes UTF-16 directly, without the code page; -1 means that there is no such DC.
int UnknownGlyphs(HDC hdc, std::u16string_view wide) {
    std::shared_ptr<DeviceContext> dc = LookupDC(hdc);
    if (!dc) return -1;
    std::lock_guard lock(text::Mutex());
    return text::Line(*dc->font.object->Face(), wide).UnknownGlyphs();
}

}  // namespace qw::gdi::draw
