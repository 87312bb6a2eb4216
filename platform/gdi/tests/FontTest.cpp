// Fonts by LOGFONTA: heights as Windows reads them, the metrics GetTextMetricsA reports,
// the installed fonts behind the names, Cyrillic and Japanese glyphs, the menu font.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <winerror.h>
#include <wingdi.h>

#include <cstring>
#include <string>

#include "Canvas.h"
#include "gdi/TextCheck.h"
#include "kernel/CodePage.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

// Checks fonts from two sides: the numbers GDI reports for a LOGFONTA and the pixels that the same
// font leaves on a canvas. Log builds the request, and Metrics and Extent each create the font,
// select it, ask one question and put the old font back, so measurements do not affect each other.
// Tests that draw select their own font and swap in the stock font before deleting it. Text is
// written as UTF-8 and converted to the machine's code page, which is why a TestMachine must exist
// before the conversion; the Japanese test starts its own with another code page.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The record starts zeroed and at most LF_FACESIZE - 1 characters are copied, so a name that is
// too long is cut and still ends in a zero.
LOGFONTA Log(const char* face, LONG height, LONG weight = FW_NORMAL) {
    LOGFONTA log{};
    log.lfHeight = height;
    log.lfWeight = weight;
    log.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(log.lfFaceName, face, LF_FACESIZE - 1);
    return log;
}

// Each test gets a fresh machine and a white canvas. The canvas doubles as the DC for measuring,
// so measuring alone leaves no ink on it.
class Fonts : public ::testing::Test {
protected:
    TEXTMETRICA Metrics(const LOGFONTA& log) {
        HFONT font = CreateFontIndirectA(&log);
        HGDIOBJ old = SelectObject(canvas.dc(), font);
        TEXTMETRICA tm{};
        EXPECT_TRUE(GetTextMetricsA(canvas.dc(), &tm));
        // The old font goes back before the new one is deleted, because a font should not be
        // deleted while a DC holds it.
        SelectObject(canvas.dc(), old);
        DeleteObject(font);
        return tm;
    }

    // Measures `utf8` after conversion, so the length handed to GDI is the number of code page
    // bytes.
    SIZE Extent(const LOGFONTA& log, const std::string& utf8) {
        HFONT font = CreateFontIndirectA(&log);
        HGDIOBJ old = SelectObject(canvas.dc(), font);
        std::string ansi = codepage::Utf8ToAnsi(utf8);
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32A(canvas.dc(), ansi.data(), int(ansi.size()), &size));
        SelectObject(canvas.dc(), old);
        DeleteObject(font);
        return size;
    }

    // The machine comes before the canvas so that it is there for the canvas's first GDI call and
    // is torn down after it.
    TestMachine machine;
    Canvas canvas{300, 60};
};

TEST_F(Fonts, ANegativeHeightIsTheCharacterHeightAndAPositiveOneTheCell) {
    for (const char* face : {"Tahoma", "MS Sans Serif", "MS Shell Dlg"}) {
        for (LONG height : {-8, -11, -13, -16, 11, 13, 16, 20}) {
            TEXTMETRICA tm = Metrics(Log(face, height));
            // For Tahoma at -11 the cell is 13 with 2 of internal leading, and 13 - 2 gives the 11
            // asked for. A positive height is compared with the whole cell instead.
            if (height < 0)
                EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -height) << face << " " << height;
            else
                EXPECT_EQ(tm.tmHeight, height) << face << " " << height;
            // Ascent and descent must fill the cell exactly, since text is placed by its top and
            // the baseline is found from the ascent.
            EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << face << " " << height;
            EXPECT_GT(tm.tmAveCharWidth, 0) << face << " " << height;
            EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth) << face << " " << height;
        }
    }
}

TEST_F(Fonts, EightPointTahomaHasWindowsCell) {
    // Windows' Tahoma at 8 points (96 dpi): a 13-pixel cell, 11 above the baseline.
    TEXTMETRICA tm = Metrics(Log("Tahoma", -11));
    // The numbers depend on each other: 11 above and 2 below make 13, and 13 less 2 of leading is
    // the requested 11.
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_EQ(tm.tmAscent, 11);
    EXPECT_EQ(tm.tmDescent, 2);
    EXPECT_EQ(tm.tmInternalLeading, 2);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    // The request said DEFAULT_CHARSET; the metrics report the character set that was chosen for
    // it.
    EXPECT_EQ(tm.tmCharSet, RUSSIAN_CHARSET);  // the machine's code page is 1251
    // The family sits in the high four bits; the low bits hold the pitch flags tested next.
    EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_SWISS);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);  // set means variable pitch
    // MS Sans Serif 8 has the same cell, so dialogs keep their size.
    TEXTMETRICA sans = Metrics(Log("MS Sans Serif", -11));
    EXPECT_EQ(sans.tmHeight, 13);
    EXPECT_EQ(sans.tmAscent, 11);
}

TEST_F(Fonts, BoldIsHeavierAndWider) {
    TEXTMETRICA bold = Metrics(Log("Tahoma", -11, FW_BOLD));
    EXPECT_EQ(bold.tmWeight, FW_BOLD);
    // Semi-bold as the applet's captions ask: Tahoma has no such weight, bold draws it.
    EXPECT_EQ(Metrics(Log("Tahoma", -11, FW_SEMIBOLD)).tmWeight, FW_BOLD);
    SIZE regular = Extent(Log("Tahoma", -11), "Настройка профилей");
    SIZE heavy = Extent(Log("Tahoma", -11, FW_BOLD), "Настройка профилей");
    EXPECT_GT(heavy.cx, regular.cx);
    // Weight changes the advances but not the line height, so bold and regular text can share a
    // line.
    EXPECT_EQ(heavy.cy, regular.cy);
}

TEST_F(Fonts, BoldStrokesAreHeavierInLatinAsInCyrillic) {
    // More ink, not only wider spacing.
    auto ink = [&](const LOGFONTA& log, const char* utf8) {
        // The canvas is cleared for each sample, or ink from the previous one would be counted
        // again.
        canvas.Clear(kWhite);
        HFONT font = CreateFontIndirectA(&log);
        SelectObject(canvas.dc(), font);
        std::string text = codepage::Utf8ToAnsi(utf8);
        TextOutA(canvas.dc(), 2, 2, text.data(), int(text.size()));
        // The stock font releases `font` from the DC so that it can be deleted.
        SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        return canvas.DarkPixels({0, 0, canvas.width(), canvas.height()});
    };
    for (LONG height : {-11, -13, -16}) {
        for (const char* text : {"ARVENTO Quellwatt", "Утилита"}) {
            int regular = ink(Log("Tahoma", height), text);
            int bold = ink(Log("Tahoma", height, FW_BOLD), text);
            // Bold needs more than 1.2 times the dark pixels, in whole numbers: 100 regular pixels
            // require at least 121 bold ones.
            EXPECT_GT(bold * 10, regular * 12)
                << text << " " << height << ": " << bold << " against " << regular;
        }
    }
}

TEST_F(Fonts, TextIsMeasuredCharacterByCharacter) {
    // GDI does not kern: a pair measures what its two characters do.
    LOGFONTA log = Log("Tahoma", -16);
    // These pairs are ones that fonts commonly kern, so a layout that kerned would come out
    // narrower than the sum.
    for (const char* pair : {"AV", "To", "Te", "LT"}) {
        std::string a(1, pair[0]), b(1, pair[1]);
        EXPECT_EQ(Extent(log, pair).cx, Extent(log, a).cx + Extent(log, b).cx) << pair;
    }
    EXPECT_EQ(Extent(log, "").cx, 0);
    // An empty text has no width but still the height of a full cell, so a caller can stack empty
    // lines.
    EXPECT_EQ(Extent(log, "").cy, Metrics(log).tmHeight);
}

TEST_F(Fonts, TextOutDrawsInsideItsCell) {
    LOGFONTA log = Log("Tahoma", -11);
    HFONT font = CreateFontIndirectA(&log);
    SelectObject(canvas.dc(), font);
    std::string text = codepage::Utf8ToAnsi("Базовые настройки");
    SIZE size{};
    GetTextExtentPoint32A(canvas.dc(), text.data(), int(text.size()), &size);
    // Without a filled background the ink is the glyphs alone, which lets the box be compared with
    // the cell.
    SetBkMode(canvas.dc(), TRANSPARENT);
    ASSERT_TRUE(TextOutA(canvas.dc(), 20, 10, text.data(), int(text.size())));
    RECT cell{20, 10, 20 + size.cx, 10 + size.cy};
    RECT ink = canvas.Ink(kWhite);
    EXPECT_GE(ink.left, cell.left) << Describe(ink);
    EXPECT_LE(ink.right, cell.right) << Describe(ink);
    EXPECT_GE(ink.top, cell.top) << Describe(ink);
    EXPECT_LE(ink.bottom, cell.bottom) << Describe(ink);
    // Staying inside the cell would also hold for a blank canvas, so some dark pixels are
    // required.
    EXPECT_GT(canvas.DarkPixels(cell), 40);
    // The capital's top is near the top of the character height, under the leading.
    EXPECT_LE(ink.top, cell.top + 3);

    // Opaque: the whole cell in the background colour first.
    canvas.Clear(kWhite);
    SetBkMode(canvas.dc(), OPAQUE);
    SetBkColor(canvas.dc(), RGB(255, 193, 79));
    SetTextColor(canvas.dc(), RGB(0, 0, 128));
    TextOutA(canvas.dc(), 20, 10, text.data(), int(text.size()));
    // The background colour differs from white, so the ink box now has to be the cell itself, not
    // just lie within it.
    EXPECT_EQ(Describe(canvas.Ink(kWhite)), Describe(cell));
    EXPECT_EQ(canvas.At(cell.left, cell.top), RGB(255, 193, 79));
    // Right and bottom are exclusive, so the last filled pixel is one less each way.
    EXPECT_EQ(canvas.At(cell.right - 1, cell.bottom - 1), RGB(255, 193, 79));
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST_F(Fonts, CyrillicHasGlyphsInEveryDialogFace) {
    // The text is UTF-16 already, so this looks at the fonts alone and not at the code page
    // conversion.
    std::u16string russian = u"Утилита ARVENTO Quellwatt: Базовые настройки, Спящий режим";
    for (const char* face : {"Tahoma", "MS Sans Serif", "MS Shell Dlg", "System"}) {
        for (LONG weight : {FW_NORMAL, FW_BOLD}) {
            LOGFONTA log = Log(face, -11, weight);
            HFONT font = CreateFontIndirectA(&log);
            SelectObject(canvas.dc(), font);
            EXPECT_EQ(gdi::UnknownGlyphs(canvas.dc(), russian), 0) << face << " " << weight;
            SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
            DeleteObject(font);
        }
    }
    // The check itself sees a character that no font has.
    EXPECT_EQ(gdi::UnknownGlyphs(canvas.dc(), u"a\uE000b"), 1);
}

TEST_F(Fonts, DifferentLettersDrawDifferently) {
    // Boxes for missing glyphs would look alike; letters do not.
    LOGFONTA log = Log("Tahoma", -16);
    HFONT font = CreateFontIndirectA(&log);
    SelectObject(canvas.dc(), font);
    std::string be = codepage::Utf8ToAnsi("Б"), zhe = codepage::Utf8ToAnsi("Ж");
    // Each of these letters is one byte in the machine's code page, hence the length of 1.
    TextOutA(canvas.dc(), 0, 0, be.data(), 1);
    TextOutA(canvas.dc(), 40, 0, zhe.data(), 1);
    // The canvas is compared with itself: the 20 x 20 square at the origin against the one
    // starting at x = 40.
    EXPECT_FALSE(canvas.SameAs({0, 0, 20, 20}, canvas, {40, 0}));
    // A blank square would also differ from a drawn one, so the first letter must have left ink.
    EXPECT_GT(canvas.DarkPixels({0, 0, 20, 20}), 10);
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST_F(Fonts, ItalicSlantsAndUnderlineDrawsBelowTheBaseline) {
    // A larger size than elsewhere in these tests makes the slant several pixels wide.
    LOGFONTA plain = Log("Tahoma", -20);
    LOGFONTA italic = plain;
    italic.lfItalic = TRUE;
    LOGFONTA underlined = plain;
    underlined.lfUnderline = TRUE;
    auto inkOf = [&](const LOGFONTA& log) {
        canvas.Clear(kWhite);
        HFONT font = CreateFontIndirectA(&log);
        SelectObject(canvas.dc(), font);
        // "l" is a plain upright stroke without a descender, so a wider box shows the slant and a
        // lower one shows the underline.
        TextOutA(canvas.dc(), 10, 10, "l", 1);
        SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        return canvas.Ink(kWhite);
    };
    RECT upright = inkOf(plain), slanted = inkOf(italic), line = inkOf(underlined);
    // The extra 2 pixels keep a small difference at the edges from passing as a slant.
    EXPECT_GT(slanted.right - slanted.left, upright.right - upright.left + 2);
    EXPECT_GT(line.bottom, upright.bottom);
    EXPECT_EQ(Metrics(italic).tmItalic, 0xFF);
}

TEST_F(Fonts, TheMenuFontComesFromTheNonClientMetrics) {
    NONCLIENTMETRICSA metrics{};
    // The caller states the record's size before the call, and the call is refused when it does
    // not match, as tested below.
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    EXPECT_STREQ(metrics.lfMenuFont.lfFaceName, "Tahoma");
    EXPECT_EQ(metrics.lfMenuFont.lfHeight, -11);
    EXPECT_EQ(metrics.lfMenuFont.lfWeight, FW_NORMAL);
    EXPECT_EQ(metrics.lfMenuFont.lfCharSet, RUSSIAN_CHARSET);
    EXPECT_EQ(metrics.iMenuHeight, 19);
    EXPECT_EQ(metrics.iMenuWidth, 19);
    EXPECT_EQ(metrics.iCaptionHeight, 25);
    EXPECT_EQ(metrics.iScrollWidth, 17);

    // The tray menus' fonts: the menu font and a bold one made larger by height - 2.
    TEXTMETRICA menu = Metrics(metrics.lfMenuFont);
    LOGFONTA boldLog = metrics.lfMenuFont;
    boldLog.lfWeight = FW_BOLD;
    // The height is negative, so subtracting makes the font larger: -11 becomes -13, a character
    // height of 13 without the leading.
    boldLog.lfHeight -= 2;
    TEXTMETRICA bold = Metrics(boldLog);
    EXPECT_EQ(menu.tmHeight, 13);
    EXPECT_EQ(bold.tmHeight - bold.tmInternalLeading, 13);
    EXPECT_GT(bold.tmHeight, menu.tmHeight);

    // Windows XP knows one size of the record; other actions are not known here.
    metrics.cbSize = sizeof metrics + 4;
    // The sentinel is set before each failing call, so the code read afterwards must have come
    // from that call.
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(SystemParametersInfoA(0x7777, 0, &metrics, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_SPI_VALUE));
    LOGFONTA icon{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof icon, &icon, 0));
    EXPECT_STREQ(icon.lfFaceName, "Tahoma");
}

TEST(JapaneseFonts, AJapaneseMachineDrawsItsTextInTahomasPlace) {
    // A plain TEST, because the fixture would already have started a machine with the default code
    // page.
    TestMachine machine("os.codepage = 932\n");
    Canvas canvas(200, 40);
    LOGFONTA log = Log("Tahoma", -11);
    HFONT font = CreateFontIndirectA(&log);
    SelectObject(canvas.dc(), font);
    std::string text = codepage::Utf8ToAnsi("初期化ウィザード");
    ASSERT_EQ(text.size(), 16u);  // Shift-JIS: two bytes a character
    // The bytes are turned back into UTF-16 through the same code page, so this covers the round
    // trip as well as the glyphs.
    EXPECT_EQ(gdi::UnknownGlyphs(canvas.dc(), codepage::AnsiToWide(text)), 0);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), text.data(), int(text.size()), &size));
    // At least 9 pixels for each of the 8 characters, 72 in total, which half-width glyphs at this
    // size would not reach.
    EXPECT_GE(size.cx, 8 * 9);  // eight full-width characters
    SetBkMode(canvas.dc(), TRANSPARENT);
    TextOutA(canvas.dc(), 2, 2, text.data(), int(text.size()));
    // The cell is moved by the drawing position (2,2), so the area covers just the drawn text.
    EXPECT_GT(canvas.DarkPixels({2, 2, 2 + size.cx, 2 + size.cy}), 60);
    TEXTMETRICA tm{};
    GetTextMetricsA(canvas.dc(), &tm);
    // The LOGFONTA is the same as for the Russian machine; the character set reported follows the
    // code page.
    EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

}  // namespace
}  // namespace qw::test
