// The screen's texts drawn with gdi, lent to the server when desktopd starts
// (server/ScreenText.h): Tahoma 8 pt as the taskbar and tooltips use, a larger
// bold italic for the start button. Fonts are loaded on the first screenshot.
#include "desktop/server/ScreenText.h"

#include <wingdi.h>
#include <winuser.h>

#include <cstring>

#include "gdi/Surface.h"

namespace qw::desktop::server {
namespace {

HFONT FontFor(uint32_t style) {
    static HFONT fonts[16] = {};
    uint32_t key = style & (kTextBold | kTextItalic | kTextLarge);
    if (!fonts[key]) {
        LOGFONTA lf{};
        lf.lfHeight = (style & kTextLarge) ? -15 : -11;
        lf.lfWeight = (style & kTextBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = (style & kTextItalic) ? 1 : 0;
        lf.lfCharSet = DEFAULT_CHARSET;
        std::strcpy(lf.lfFaceName, "Tahoma");
        fonts[key] = CreateFontIndirectA(&lf);
    }
    return fonts[key];
}

void Draw(const Canvas& canvas, const RECT& box, const std::string& ansi, uint32_t rgb,
          uint32_t style) {
    gdi::PixelBuffer pixels{reinterpret_cast<uint8_t*>(canvas.pixels), canvas.width, canvas.height,
                            canvas.width * 4};
    HDC dc = gdi::CreateSurfaceDC(pixels, POINT{0, 0}, HRGN());
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, FontFor(style));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    RECT r = box;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                  ((style & kTextCentre) ? DT_CENTER : DT_LEFT);
    DrawTextA(dc, ansi.data(), static_cast<int>(ansi.size()), &r, format);
    SelectObject(dc, old);
    DeleteDC(dc);
}

SIZE Measure(const std::string& ansi, uint32_t style) {
    static uint32_t scratch = 0;
    gdi::PixelBuffer pixels{reinterpret_cast<uint8_t*>(&scratch), 1, 1, 4};
    SIZE size{0, 0};
    HDC dc = gdi::CreateSurfaceDC(pixels, POINT{0, 0}, HRGN());
    if (!dc) return size;
    HGDIOBJ old = SelectObject(dc, FontFor(style));
    GetTextExtentPoint32A(dc, ansi.data(), static_cast<int>(ansi.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size;
}

}  // namespace

void LendScreenText() {
    RegisterTextPainter(TextPainter{&Draw, &Measure});
}

}  // namespace qw::desktop::server
