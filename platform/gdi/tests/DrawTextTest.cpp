// DrawTextA: the rectangle DT_CALCRECT gives, where lines go, word breaks, ellipses cut at
// characters and at words, and "&" mnemonics.
#include <gtest/gtest.h>
#include <wingdi.h>

#include <cstring>
#include <string>

#include "Canvas.h"
#include "kernel/CodePage.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

// Checks text formatting by measuring and by comparing pictures. The fixture gives two equal white
// canvases the same font: the call under test draws on `canvas`, and a simpler call whose result
// is known draws the expected picture on `reference`. Expected sizes are built from Width and the
// cell height in `tm` instead of fixed pixel counts, so the tests state relations between calls. A
// test that draws more than once on a canvas clears it in between, since ink from the earlier text
// would spoil the comparison.
constexpr COLORREF kWhite = RGB(255, 255, 255);

class Formatting : public ::testing::Test {
protected:
    // The members are already built when this body runs, so both canvases have their DCs. They
    // must share font and background mode, or SameAs would compare different glyphs.
    Formatting() {
        LOGFONTA log{};
        // Negative asks for the character height without internal leading: 8 points at 96 dpi is 8
        // * 96 / 72, about 11 pixels.
        log.lfHeight = -11;
        log.lfWeight = FW_NORMAL;
        log.lfCharSet = DEFAULT_CHARSET;
        std::strcpy(log.lfFaceName, "Tahoma");
        font_ = CreateFontIndirectA(&log);
        for (const Canvas* c : {&canvas, &reference}) {
            SelectObject(c->dc(), font_);
            SetBkMode(c->dc(), TRANSPARENT);
        }
        // The metrics describe the font selected at this moment, so this has to follow the loop.
        GetTextMetricsA(canvas.dc(), &tm);
    }
    // The stock font takes the place of font_ in both DCs before font_ is deleted. The canvases
    // are members, so they are still alive here.
    ~Formatting() override {
        for (const Canvas* c : {&canvas, &reference})
            SelectObject(c->dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font_);
    }

    // The length passed is in bytes of the machine's code page, not of the UTF-8 source. With
    // DT_CALCRECT the call writes its answer into `r`.
    int Draw(const Canvas& on, const std::string& utf8, RECT* r, UINT format) {
        std::string s = codepage::Utf8ToAnsi(utf8);
        return DrawTextA(on.dc(), s.data(), int(s.size()), r, format);
    }

    int Width(const std::string& utf8) {
        std::string s = codepage::Utf8ToAnsi(utf8);
        SIZE size{};
        GetTextExtentPoint32A(canvas.dc(), s.data(), int(s.size()), &size);
        return size.cx;
    }

    // The rectangle comes in by value, so callers can pass a literal and get the adjusted copy
    // back. A result of zero fails the test, which is why the empty text below calls DrawTextA
    // directly.
    RECT Calc(const std::string& utf8, RECT r, UINT format) {
        EXPECT_GT(Draw(canvas, utf8, &r, format | DT_CALCRECT), 0);
        return r;
    }

    // Declared first, the machine exists before the canvases make their GDI calls and outlives
    // their clean-up.
    TestMachine machine;
    Canvas canvas{320, 120};
    Canvas reference{320, 120};
    TEXTMETRICA tm{};
    HFONT font_;
};

TEST_F(Formatting, CalcRectMeasuresWithoutDrawing) {
    // The box is one pixel each way, so the size that comes back can only be the text's own; the
    // left and top edges stay put.
    RECT r = Calc("Базовые настройки", {10, 5, 11, 6}, DT_SINGLELINE);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right - r.left, Width("Базовые настройки"));
    EXPECT_EQ(r.bottom - r.top, tm.tmHeight);
    EXPECT_TRUE(IsEmptyRect(canvas.Ink(kWhite)));
    // Lines at line breaks: as wide as the widest, one cell high each.
    r = Calc("Высокая\nпроизводительность ->\r\nрежим", {0, 0, 300, 0}, 0);
    EXPECT_EQ(r.right, Width("производительность ->"));
    // "\n" and "\r\n" each end one line, so two breaks give three lines.
    EXPECT_EQ(r.bottom, 3 * tm.tmHeight);
    // No text, no size.
    RECT empty{4, 4, 50, 50};
    EXPECT_EQ(DrawTextA(canvas.dc(), "", 0, &empty, DT_CALCRECT), 0);
    EXPECT_EQ(Describe(empty), "(4,4)-(4,4)");
}

TEST_F(Formatting, WordBreaksKeepEveryLineInsideTheWidth) {
    const char* text = "Экономия ресурса батареи при работе с документами и почтой";
    // The bottom starts at 0 and is filled in by the call, while the right edge sets the width to
    // break at.
    RECT r = Calc(text, {0, 0, 100, 0}, DT_WORDBREAK);
    EXPECT_LE(r.right, 100);
    EXPECT_GE(r.bottom, 3 * tm.tmHeight);
    EXPECT_EQ(r.bottom % tm.tmHeight, 0);
    RECT box{0, 0, 100, 120};
    int height = Draw(canvas, text, &box, DT_WORDBREAK);
    // The box starts at y = 0, so the height returned by drawing equals the measured bottom edge.
    EXPECT_EQ(height, r.bottom);
    RECT ink = canvas.Ink(kWhite);
    EXPECT_LE(ink.right, 100) << Describe(ink);
    EXPECT_LE(ink.bottom, r.bottom) << Describe(ink);
    // The first line is the longest run of words that fits.
    RECT first{0, 0, 100, tm.tmHeight};
    // Two words drawn as a single line must match the first row of the wrapped text pixel for
    // pixel, which fails if the break comes a word earlier or later.
    Draw(reference, "Экономия ресурса", &first, DT_SINGLELINE);
    EXPECT_TRUE(canvas.SameAs({0, 0, 100, tm.tmHeight}, reference, {0, 0}));
    // A word longer than the line is broken between characters.
    RECT narrow = Calc("Производительность", {0, 0, 40, 0}, DT_WORDBREAK);
    EXPECT_LE(narrow.right, 40);
    EXPECT_GE(narrow.bottom, 2 * tm.tmHeight);
}

TEST_F(Formatting, LinesAreCentredRightAlignedAndVerticallyCentred) {
    const char* text = "Применить";
    int w = Width(text);
    RECT box{0, 0, 200, 40};
    int answer = Draw(canvas, text, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    // With a 13-pixel cell this is (40 - 13) / 2 = 13, so the expected answer is 26.
    int top = (40 - tm.tmHeight) / 2;
    EXPECT_EQ(answer, top + tm.tmHeight);  // from the rectangle's top to the text's bottom
    RECT ink = canvas.Ink(kWhite);
    EXPECT_GE(ink.left, (200 - w) / 2);
    EXPECT_LE(ink.right, (200 - w) / 2 + w);
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.bottom, top + tm.tmHeight);
    // The same text drawn by TextOutA at that place is the same picture.
    TextOutA(reference.dc(), (200 - w) / 2, top, codepage::Utf8ToAnsi(text).c_str(), 9);
    EXPECT_TRUE(canvas.SameAs({0, 0, 200, 40}, reference, {0, 0}));

    canvas.Clear(kWhite);
    box = {0, 0, 200, 40};
    Draw(canvas, text, &box, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    ink = canvas.Ink(kWhite);
    EXPECT_LE(ink.right, 200);
    // The last glyph may leave a little space before its right edge, hence 3 pixels of slack.
    EXPECT_GE(ink.right, 200 - 3);
    EXPECT_GE(ink.top, 40 - tm.tmHeight);
}

TEST_F(Formatting, AnEndEllipsisCutsCharactersAndEndsInThreeDots) {
    const char* text = "Высокая производительность";
    int box = 80;
    ASSERT_GT(Width(text), box);
    RECT cut = Calc(text, {0, 0, box, 20}, DT_SINGLELINE | DT_END_ELLIPSIS);
    int dots = Width("...");
    EXPECT_LE(cut.right, box);
    // Wider than the dots alone means that some of the text was kept.
    EXPECT_GT(cut.right, dots);
    RECT r{0, 0, box, 20};
    Draw(canvas, text, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    RECT ink = canvas.Ink(kWhite);
    EXPECT_LE(ink.right, cut.right);
    // The last pixels are the three dots.
    RECT alone{0, 0, dots, 20};
    Draw(reference, "...", &alone, DT_SINGLELINE);
    EXPECT_TRUE(canvas.SameAs({cut.right - dots, 0, cut.right, tm.tmHeight}, reference, {0, 0}));
    // Before them: the start of the text, cut between characters.
    RECT start{0, 0, cut.right - dots, 20};
    reference.Clear(kWhite);
    Draw(reference, "Высокая прои", &start, DT_SINGLELINE);
    std::string kept = "Высокая прои";
    // Each further character widens the text, so an equal width shows where the cut fell.
    EXPECT_EQ(Width(kept + "..."), cut.right) << "the cut is not after \"" << kept << "\"";
}

TEST_F(Formatting, AWordEllipsisCutsAtAWordBoundary) {
    const char* text = "Экономия батареи при работе";
    // Three spare pixels keep the box from being an exact fit for the expected text.
    int box = Width("Экономия батареи...") + 3;
    ASSERT_GT(Width("Экономия батареи п..."), box - 3);
    RECT r{0, 0, box, 20};
    Draw(canvas, text, &r, DT_SINGLELINE | DT_WORD_ELLIPSIS);
    RECT expected{0, 0, box, 20};
    Draw(reference, "Экономия батареи...", &expected, DT_SINGLELINE);
    EXPECT_TRUE(canvas.SameAs({0, 0, box, tm.tmHeight}, reference, {0, 0}));
    // The end ellipsis would have kept part of the next word.
    canvas.Clear(kWhite);
    // Room for one more letter lets the character cut go past the word boundary where the word cut
    // stops.
    RECT chars = Calc(text, {0, 0, box + Width("п"), 20}, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_GT(chars.right, Width("Экономия батареи..."));
}

TEST_F(Formatting, TextThatFitsIsLeftAlone) {
    RECT r = Calc("Справка", {0, 0, 200, 20}, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(r.right, Width("Справка"));
}

TEST_F(Formatting, AnAmpersandUnderlinesTheNextCharacter) {
    // Measured without the prefix.
    EXPECT_EQ(Calc("&Применить", {0, 0, 200, 20}, DT_SINGLELINE).right, Width("Применить"));
    // A doubled "&" stands for one literal "&" and underlines nothing.
    EXPECT_EQ(Calc("Save && close", {0, 0, 200, 20}, DT_SINGLELINE).right, Width("Save & close"));
    EXPECT_EQ(Calc("&Применить", {0, 0, 200, 20}, DT_SINGLELINE | DT_NOPREFIX).right,
              Width("&Применить"));

    RECT r{0, 0, 200, 20};
    Draw(canvas, "Новый п&рофиль", &r, DT_SINGLELINE);
    r = {0, 0, 200, 20};
    Draw(reference, "Новый профиль", &r, DT_SINGLELINE);
    // Only the underline row differs: under "р", nowhere else.
    int row = tm.tmAscent + 1;
    int before = Width("Новый п"), letter = Width("р");
    int underlined = 0;
    for (int x = 0; x < 200; ++x) {
        // Columns that are already black in the reference compare equal and are not counted, one
        // reason the count below may fall 2 short of the letter's width.
        if (canvas.At(x, row) == reference.At(x, row)) continue;
        EXPECT_TRUE(x >= before && x < before + letter) << x;
        EXPECT_EQ(canvas.At(x, row), RGB(0, 0, 0)) << x;
        ++underlined;
    }
    EXPECT_GE(underlined, letter - 2);
    // The rows below and above the underline are compared separately, so the glyphs themselves
    // must not have moved.
    EXPECT_TRUE(canvas.SameAs({0, row + 1, 200, 20}, reference, {0, row + 1}));
    EXPECT_TRUE(canvas.SameAs({0, 0, 200, row}, reference, {0, 0}));
    // DT_HIDEPREFIX drops the "&" without the line.
    canvas.Clear(kWhite);
    r = {0, 0, 200, 20};
    Draw(canvas, "Новый п&рофиль", &r, DT_SINGLELINE | DT_HIDEPREFIX);
    // The reference still holds the plain text, so hiding the prefix must give exactly that
    // picture.
    EXPECT_TRUE(canvas.SameAs({0, 0, 200, 20}, reference, {0, 0}));
}

TEST_F(Formatting, TextIsClippedToTheRectangleUnlessNoClip) {
    // The box is smaller than the text both ways: 6 pixels high against a taller cell, and 30 wide
    // against a longer string.
    RECT r{0, 0, 30, 6};
    Draw(canvas, "Базовые настройки", &r, DT_SINGLELINE);
    RECT ink = canvas.Ink(kWhite);
    EXPECT_LE(ink.right, 30);
    EXPECT_LE(ink.bottom, 6);
    canvas.Clear(kWhite);
    r = {0, 0, 30, 6};
    Draw(canvas, "Базовые настройки", &r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(canvas.Ink(kWhite).right, 30);
}

}  // namespace
}  // namespace qw::test
