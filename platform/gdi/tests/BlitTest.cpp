// BitBlt and StretchBlt: the pixels copied, stretched, mirrored and combined, and the
// colours a monochrome bitmap turns into.
#include <gtest/gtest.h>
#include <wingdi.h>

#include "Canvas.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A 4x2 picture, every pixel its own colour: RGB(10 * x, 100 + y, 7).
void Paint(const Canvas& source) {
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) SetPixel(source.dc(), x, y, RGB(10 * x, 100 + y, 7));
}

TEST(Blit, BitBltCopiesExactlyAndNotPastTheSourcesEdge) {
    TestMachine machine;
    Canvas source(4, 2), dest(20, 10);
    Paint(source);
    ASSERT_TRUE(BitBlt(dest.dc(), 5, 3, 4, 2, source.dc(), 0, 0, SRCCOPY));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dest.At(5 + x, 3 + y), RGB(10 * x, 100 + y, 7));
    EXPECT_EQ(Describe(dest.Ink(kWhite)), "(5,3)-(9,5)");
    // Asking for more than the source has copies what it has.
    dest.Clear(kWhite);
    ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 10, 10, source.dc(), 2, 1, SRCCOPY));
    EXPECT_EQ(Describe(dest.Ink(kWhite)), "(0,0)-(2,1)");
    EXPECT_EQ(dest.At(1, 0), RGB(30, 101, 7));
}

TEST(Blit, StretchBltRepeatsOrMirrorsPixels) {
    TestMachine machine;
    Canvas source(4, 2), dest(40, 10);
    Paint(source);
    // A 1-pixel-wide header piece stretched across: every column the same.
    ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, 30, 2, source.dc(), 2, 0, 1, 2, SRCCOPY));
    for (int x = 0; x < 30; ++x) EXPECT_EQ(dest.At(x, 1), RGB(20, 101, 7)) << x;
    EXPECT_EQ(dest.At(30, 1), kWhite);
    // Twice as large: each source pixel covers 2 x 2.
    ASSERT_TRUE(StretchBlt(dest.dc(), 0, 4, 8, 4, source.dc(), 0, 0, 4, 2, SRCCOPY));
    EXPECT_EQ(dest.At(0, 4), RGB(0, 100, 7));
    EXPECT_EQ(dest.At(1, 5), RGB(0, 100, 7));
    EXPECT_EQ(dest.At(2, 4), RGB(10, 100, 7));
    EXPECT_EQ(dest.At(7, 7), RGB(30, 101, 7));
    // A negative width mirrors.
    dest.Clear(kWhite);
    ASSERT_TRUE(StretchBlt(dest.dc(), 3, 0, -4, 2, source.dc(), 0, 0, 4, 2, SRCCOPY));
    EXPECT_EQ(dest.At(0, 0), RGB(30, 100, 7));
    EXPECT_EQ(dest.At(3, 0), RGB(0, 100, 7));
}

TEST(Blit, RasterOperationsCombineSourceAndDestination) {
    TestMachine machine;
    Canvas source(4, 4, RGB(0x0F, 0xF0, 0x33)), dest(4, 4);
    struct Case {
        DWORD rop;
        COLORREF before;
        COLORREF after;
    } cases[] = {
        {SRCCOPY, RGB(1, 2, 3), RGB(0x0F, 0xF0, 0x33)},
        {SRCAND, RGB(0xFF, 0x0F, 0x01), RGB(0x0F, 0x00, 0x01)},
        {SRCPAINT, RGB(0xF0, 0x00, 0x00), RGB(0xFF, 0xF0, 0x33)},
        {SRCINVERT, RGB(0x0F, 0x0F, 0x0F), RGB(0x00, 0xFF, 0x3C)},
        {NOTSRCCOPY, RGB(1, 2, 3), RGB(0xF0, 0x0F, 0xCC)},
        {BLACKNESS, RGB(1, 2, 3), RGB(0, 0, 0)},
        {DSTINVERT, RGB(1, 2, 3), RGB(0xFE, 0xFD, 0xFC)},
    };
    for (const Case& c : cases) {
        dest.Clear(c.before);
        ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 4, 4, source.dc(), 0, 0, c.rop));
        EXPECT_EQ(dest.At(2, 2), c.after) << std::hex << c.rop;
    }
}

TEST(Blit, MonochromeBecomesTheTextAndBackgroundColours) {
    TestMachine machine;
    // 1 = white: the left half of each 8-pixel row.
    const WORD rows[2] = {0x00F0, 0x00F0};
    HBITMAP mono = CreateBitmap(8, 2, 1, 1, rows);
    HDC monoDc = CreateCompatibleDC(HDC());
    HGDIOBJ old = SelectObject(monoDc, mono);
    Canvas dest(8, 2);
    SetTextColor(dest.dc(), RGB(200, 0, 0));
    SetBkColor(dest.dc(), RGB(0, 0, 200));
    ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 8, 2, monoDc, 0, 0, SRCCOPY));
    EXPECT_EQ(dest.At(1, 1), RGB(0, 0, 200));  // white: the background colour
    EXPECT_EQ(dest.At(6, 1), RGB(200, 0, 0));  // black: the text colour

    // Into monochrome: the source's background colour is white, the rest black.
    Canvas colour(8, 2, RGB(9, 9, 9));
    SetPixel(colour.dc(), 0, 0, RGB(255, 0, 255));
    SetBkColor(colour.dc(), RGB(255, 0, 255));
    ASSERT_TRUE(BitBlt(monoDc, 0, 0, 8, 2, colour.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(monoDc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(monoDc, 1, 0), RGB(0, 0, 0));
    SelectObject(monoDc, old);
    DeleteDC(monoDc);
    DeleteObject(mono);
}

TEST(Blit, ACopyWithinOneBitmapReadsThePixelsAsTheyWere) {
    TestMachine machine;
    Canvas canvas(10, 1);
    for (int x = 0; x < 10; ++x) SetPixel(canvas.dc(), x, 0, RGB(x, 0, 0));
    ASSERT_TRUE(BitBlt(canvas.dc(), 2, 0, 8, 1, canvas.dc(), 0, 0, SRCCOPY));
    for (int x = 2; x < 10; ++x) EXPECT_EQ(canvas.At(x, 0), RGB(x - 2, 0, 0)) << x;
    // Rows moved down and up over themselves, as scrolling does.
    Canvas column(1, 10);
    for (int y = 0; y < 10; ++y) SetPixel(column.dc(), 0, y, RGB(0, y, 0));
    ASSERT_TRUE(BitBlt(column.dc(), 0, 3, 1, 7, column.dc(), 0, 0, SRCCOPY));
    for (int y = 3; y < 10; ++y) EXPECT_EQ(column.At(0, y), RGB(0, y - 3, 0)) << y;
    ASSERT_TRUE(BitBlt(column.dc(), 0, 0, 1, 7, column.dc(), 0, 3, SRCCOPY));
    for (int y = 0; y < 7; ++y) EXPECT_EQ(column.At(0, y), RGB(0, y, 0)) << y;
    // Stretched within one bitmap too.
    ASSERT_TRUE(StretchBlt(canvas.dc(), 0, 0, 10, 1, canvas.dc(), 5, 0, 5, 1, SRCCOPY));
    EXPECT_EQ(canvas.At(0, 0), RGB(3, 0, 0));
    EXPECT_EQ(canvas.At(9, 0), RGB(7, 0, 0));
}

}  // namespace
}  // namespace qw::test
