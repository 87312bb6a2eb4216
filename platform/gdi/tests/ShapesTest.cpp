// Lines, rectangles and fills land on the pixels Windows' rules give: right and bottom
// edges outside, a one-pixel border inside the rectangle, a line without its end point.
#include <gtest/gtest.h>
#include <wingdi.h>

#include <string>
#include <vector>

#include "Canvas.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

// Checks which pixels GDI's drawing calls touch, mainly at the edges, where being one off is
// easiest. Each test gets a fresh machine and a 40 x 30 canvas from Shapes, draws through its DC,
// then compares the bounding box of what is not white or single pixels on both sides of an edge.
// Clearing the canvas between cases keeps earlier ink out of the next box. A pen or brush that was
// selected is replaced by a stock one before it is deleted.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(180, 119, 0);

struct Pixel {
    int x, y;
    COLORREF color;
};

// Uses EXPECT rather than ASSERT, so one wrong pixel does not hide the others; the text in what
// tells which drawing failed.
void ExpectPixels(const Canvas& c, const std::vector<Pixel>& pixels, const std::string& what) {
    for (const Pixel& p : pixels)
        EXPECT_EQ(c.At(p.x, p.y), p.color) << what << " at (" << p.x << "," << p.y << ")";
}

class Shapes : public ::testing::Test {
protected:
    // Members are built in the order declared and destroyed in reverse, so the machine is there
    // before the canvas and outlives it.
    TestMachine machine;
    Canvas canvas{40, 30};
};

TEST_F(Shapes, FillRectLeavesTheRightColumnAndBottomRowOut) {
    HBRUSH brush = CreateSolidBrush(kInk);
    RECT r{5, 6, 15, 10};
    ASSERT_TRUE(FillRect(canvas.dc(), &r, brush));
    EXPECT_EQ(Describe(canvas.Ink(kWhite)), Describe(r));
    // The last column and row painted are 14 and 9; the pixels at x = 15 and at y = 10 are the
    // first ones outside.
    ExpectPixels(canvas, {{5, 6, kInk}, {14, 9, kInk}, {15, 9, kWhite}, {14, 10, kWhite}}, "fill");
    // An empty or inverted rectangle paints nothing.
    canvas.Clear(kWhite);
    RECT inverted{15, 10, 5, 6};
    // The call still reports success when there is nothing to paint.
    EXPECT_TRUE(FillRect(canvas.dc(), &inverted, brush));
    EXPECT_TRUE(IsEmptyRect(canvas.Ink(kWhite)));
    DeleteObject(brush);
}

TEST_F(Shapes, ABrushOfColorPlusOneIsThatSystemColour) {
    RECT r{0, 0, 10, 10};
    // FillRect accepts a system colour index plus one in place of a brush handle. The added one
    // keeps index 0 apart from a null handle.
    ASSERT_TRUE(FillRect(canvas.dc(), &r, HBRUSH(COLOR_BTNFACE + 1)));
    EXPECT_EQ(canvas.At(3, 3), GetSysColor(COLOR_BTNFACE));
    // This brush belongs to the system and is not deleted here.
    ASSERT_TRUE(FillRect(canvas.dc(), &r, GetSysColorBrush(COLOR_HIGHLIGHT)));
    EXPECT_EQ(canvas.At(3, 3), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(Shapes, FrameRectDrawsOnePixelInsideTheRectangle) {
    HBRUSH brush = CreateSolidBrush(kInk);
    RECT r{2, 3, 12, 9};
    ASSERT_TRUE(FrameRect(canvas.dc(), &r, brush));
    EXPECT_EQ(Describe(canvas.Ink(kWhite)), Describe(r));
    // The frame lies on columns 2 and 11 and rows 3 and 8. Points (3,4) and (10,7) are the nearest
    // ones inside and keep the background, since FrameRect does not fill.
    ExpectPixels(canvas,
                 {{2, 3, kInk},
                  {11, 3, kInk},
                  {2, 8, kInk},
                  {11, 8, kInk},
                  {6, 3, kInk},
                  {6, 8, kInk},
                  {3, 4, kWhite},
                  {10, 7, kWhite},
                  {12, 5, kWhite}},
                 "frame");
    DeleteObject(brush);
}

TEST_F(Shapes, RectangleWithAOnePixelPenKeepsItsBorderInside) {
    HPEN pen = CreatePen(PS_SOLID, 1, kInk);
    HBRUSH fill = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(canvas.dc(), pen);
    SelectObject(canvas.dc(), fill);
    // The pen draws the border on columns 4 and 13 and rows 4 and 9; the brush fills what is left,
    // from (5,5) to (12,8).
    ASSERT_TRUE(Rectangle(canvas.dc(), 4, 4, 14, 10));
    EXPECT_EQ(Describe(canvas.Ink(kWhite)), "(4,4)-(14,10)");
    ExpectPixels(canvas,
                 {{4, 4, kInk},
                  {13, 4, kInk},
                  {4, 9, kInk},
                  {13, 9, kInk},
                  {5, 5, RGB(0, 0, 255)},
                  {12, 8, RGB(0, 0, 255)},
                  {14, 9, kWhite}},
                 "rectangle");

    // With the null pen only the brush shows, one pixel less wide and high.
    canvas.Clear(kWhite);
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    ASSERT_TRUE(Rectangle(canvas.dc(), 4, 4, 14, 10));
    EXPECT_EQ(Describe(canvas.Ink(kWhite)), "(4,4)-(13,9)");

    // With the null brush only the border.
    canvas.Clear(kWhite);
    SelectObject(canvas.dc(), pen);
    SelectObject(canvas.dc(), GetStockObject(NULL_BRUSH));
    ASSERT_TRUE(Rectangle(canvas.dc(), 4, 4, 14, 10));
    // The null brush leaves the inside as it was, while row 9 still carries the border.
    EXPECT_EQ(canvas.At(8, 7), kWhite);
    EXPECT_EQ(canvas.At(8, 9), kInk);
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(fill);
}

TEST_F(Shapes, WidePensStraddleTheBorderAndInsideFramePensStayIn) {
    // The 1-pixel border would run over columns 10 to 29 and rows 10 to 19. Width 3 widens that to
    // 9 to 30, so the box ends at 31; width 2 adds a pixel on the low side only, 9 to 29.
    // PS_INSIDEFRAME moves the wide border inwards until it fits.
    struct Case {
        int style;
        int width;
        const char* ink;  // the bounding box of what is drawn for Rectangle(10, 10, 30, 20)
    } cases[] = {
        {PS_SOLID, 3, "(9,9)-(31,21)"},  // one pixel either side of the 1-pixel border
        {PS_SOLID, 2, "(9,9)-(30,20)"},  // the extra pixel before it
        {PS_INSIDEFRAME, 3, "(10,10)-(30,20)"},
    };
    for (const Case& c : cases) {
        canvas.Clear(kWhite);
        HPEN pen = CreatePen(c.style, c.width, kInk);
        SelectObject(canvas.dc(), pen);
        SelectObject(canvas.dc(), GetStockObject(NULL_BRUSH));
        ASSERT_TRUE(Rectangle(canvas.dc(), 10, 10, 30, 20));
        EXPECT_EQ(Describe(canvas.Ink(kWhite)), c.ink) << c.style << " " << c.width;
        if (c.style == PS_INSIDEFRAME) {
            // Three pixels inwards from the left edge are columns 10, 11 and 12, so 13 is the
            // first one inside.
            EXPECT_EQ(canvas.At(12, 15), kInk);
            EXPECT_EQ(canvas.At(13, 15), kWhite);
        }
        // GDI does not delete a pen properly while a DC holds it, and the loop makes a new one
        // each round.
        SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    }
}

TEST_F(Shapes, LineToLeavesOutItsEndPoint) {
    HPEN pen = CreatePen(PS_SOLID, 1, kInk);
    SelectObject(canvas.dc(), pen);
    struct Case {
        POINT from, to;
        const char* ink;
    } cases[] = {
        {{2, 5}, {12, 5}, "(2,5)-(12,6)"},  // x = 12 not drawn
        {{12, 5}, {2, 5}, "(3,5)-(13,6)"},  // backwards: x = 2 not drawn
        {{7, 1}, {7, 20}, "(7,1)-(8,20)"},
        {{1, 1}, {11, 11}, "(1,1)-(11,11)"},  // the diagonal stops at (10, 10)
    };
    for (const Case& c : cases) {
        canvas.Clear(kWhite);
        POINT previous{-1, -1};
        // MoveToEx hands back the position it leaves. Here it just sets the start; the call after
        // LineTo is made to read where the line ended.
        ASSERT_TRUE(MoveToEx(canvas.dc(), c.from.x, c.from.y, &previous));
        ASSERT_TRUE(LineTo(canvas.dc(), c.to.x, c.to.y));
        EXPECT_EQ(Describe(canvas.Ink(kWhite)), c.ink);
        EXPECT_EQ(canvas.At(c.to.x, c.to.y), kWhite);
        // The pen ends where the line did.
        MoveToEx(canvas.dc(), 0, 0, &previous);
        EXPECT_EQ(previous.x, c.to.x);
        EXPECT_EQ(previous.y, c.to.y);
    }
    canvas.Clear(kWhite);
    MoveToEx(canvas.dc(), 1, 1, nullptr);
    LineTo(canvas.dc(), 11, 11);
    // The bounding box would look the same with gaps in the diagonal, so its ten pixels are
    // checked one by one.
    for (int i = 1; i < 11; ++i) EXPECT_EQ(canvas.At(i, i), kInk) << i;
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST_F(Shapes, TwoLinesMeetWithoutAGapOrADoublePixel) {
    // The product draws frames of two lines: the corner pixel comes from the second.
    HPEN pen = CreatePen(PS_SOLID, 1, kInk);
    SelectObject(canvas.dc(), pen);
    MoveToEx(canvas.dc(), 5, 5, nullptr);
    // Covers x = 5 to 19 and leaves (20,5) out. The next LineTo starts on that pixel and draws it,
    // then stops before (20,15).
    LineTo(canvas.dc(), 20, 5);
    LineTo(canvas.dc(), 20, 15);
    EXPECT_EQ(canvas.At(19, 5), kInk);
    EXPECT_EQ(canvas.At(20, 5), kInk);
    EXPECT_EQ(canvas.At(20, 14), kInk);
    EXPECT_EQ(canvas.At(20, 15), kWhite);
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST_F(Shapes, ADashedPenFillsItsGapsWithTheBackgroundWhenOpaque) {
    HPEN pen = CreatePen(PS_DOT, 1, kInk);
    SelectObject(canvas.dc(), pen);
    SetBkColor(canvas.dc(), RGB(0, 255, 0));
    MoveToEx(canvas.dc(), 0, 2, nullptr);
    LineTo(canvas.dc(), 12, 2);
    // The pixels checked fit three of ink and three of gap: 0 to 2 ink, 3 to 5 background colour,
    // ink again from 6.
    ExpectPixels(
        canvas,
        {{0, 2, kInk}, {2, 2, kInk}, {3, 2, RGB(0, 255, 0)}, {5, 2, RGB(0, 255, 0)}, {6, 2, kInk}},
        "opaque dots");
    SetBkMode(canvas.dc(), TRANSPARENT);
    // Row 4 is still white, so a gap that is left alone shows white and not the green from the
    // line above.
    MoveToEx(canvas.dc(), 0, 4, nullptr);
    LineTo(canvas.dc(), 12, 4);
    ExpectPixels(canvas, {{0, 4, kInk}, {3, 4, kWhite}, {6, 4, kInk}}, "transparent dots");
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST_F(Shapes, RoundRectLeavesItsCornersOut) {
    HBRUSH fill = CreateSolidBrush(kInk);
    SelectObject(canvas.dc(), fill);
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    // The last two arguments are the ellipse's full width and height, so the radius is 10. Point
    // (2,2) is about 11.3 from the centre (10,10) and stays white.
    ASSERT_TRUE(RoundRect(canvas.dc(), 0, 0, 40, 30, 20, 20));
    EXPECT_EQ(canvas.At(0, 0), kWhite);
    EXPECT_EQ(canvas.At(2, 2), kWhite);
    EXPECT_EQ(canvas.At(20, 15), kInk);
    EXPECT_EQ(canvas.At(20, 0), kInk);  // the straight part of the edge
    EXPECT_EQ(canvas.At(0, 15), kInk);
    // With a pen the outline is inside the rectangle too.
    canvas.Clear(kWhite);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    SelectObject(canvas.dc(), pen);
    ASSERT_TRUE(RoundRect(canvas.dc(), 0, 0, 40, 30, 20, 20));
    // With a pen the shape reaches the full box, up to column 39 and row 29.
    EXPECT_EQ(Describe(canvas.Ink(kWhite)), "(0,0)-(40,30)");
    EXPECT_EQ(canvas.At(20, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(39, 15), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(20, 15), kInk);
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(fill);
}

TEST_F(Shapes, DrawFocusRectInvertsEveryOtherPixelAndASecondCallUndoesIt) {
    RECT r{3, 3, 13, 9};
    ASSERT_TRUE(DrawFocusRect(canvas.dc(), &r));
    // The pixels that turn black have an even x + y, such as (3,3) and (5,3); (4,3) is odd and
    // stays white. Black comes from inverting white, and (8,6) is untouched because it lies inside
    // the border.
    ExpectPixels(canvas,
                 {{3, 3, RGB(0, 0, 0)},
                  {4, 3, kWhite},
                  {5, 3, RGB(0, 0, 0)},
                  {3, 5, RGB(0, 0, 0)},
                  {3, 4, kWhite},
                  {8, 6, kWhite}},
                 "focus");
    EXPECT_EQ(Describe(canvas.Ink(kWhite)), Describe(r));
    // Inverting the same pixels again restores them, so both calls must get the same rectangle.
    ASSERT_TRUE(DrawFocusRect(canvas.dc(), &r));
    EXPECT_TRUE(IsEmptyRect(canvas.Ink(kWhite)));
}

TEST_F(Shapes, PatBltAndPixelsFollowTheirRasterOperation) {
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(canvas.dc(), brush);
    // PatBlt has no brush argument and paints with the one selected in the DC.
    ASSERT_TRUE(PatBlt(canvas.dc(), 0, 0, 10, 10, PATCOPY));
    EXPECT_EQ(canvas.At(9, 9), RGB(0, 0, 255));
    ASSERT_TRUE(PatBlt(canvas.dc(), 0, 0, 10, 10, PATINVERT));  // blue XOR blue
    EXPECT_EQ(canvas.At(5, 5), RGB(0, 0, 0));
    // Covers 0 to 4 both ways, so (0,0) turns from black to white and the starting point (5,5) is
    // left out. DSTINVERT does not use the brush.
    ASSERT_TRUE(PatBlt(canvas.dc(), 5, 5, -5, -5, DSTINVERT));  // a negative size extends back
    EXPECT_EQ(canvas.At(0, 0), kWhite);
    EXPECT_EQ(canvas.At(5, 5), RGB(0, 0, 0));
    // SetPixel returns the colour that was really set, which on this canvas is the one asked for.
    EXPECT_EQ(SetPixel(canvas.dc(), 30, 20, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(canvas.dc(), 30, 20), RGB(1, 2, 3));
    // Column 40 is the first one outside the canvas, and CLR_INVALID is how GetPixel reports that.
    EXPECT_EQ(GetPixel(canvas.dc(), 40, 20), CLR_INVALID);
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST_F(Shapes, AMonochromeBitmapHoldsBlackAndWhiteOnly) {
    HDC dc = CreateCompatibleDC(HDC());
    // One plane with one bit per pixel. The DC draws in black and white for as long as this bitmap
    // is selected.
    HBITMAP mono = CreateBitmap(8, 8, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(dc, mono);
    // Neither brush is black or white, so the fills show how a colour is reduced to one bit: the
    // light one becomes white and the dark one black.
    HBRUSH light = CreateSolidBrush(RGB(200, 220, 210));
    HBRUSH dark = CreateSolidBrush(RGB(90, 20, 40));
    RECT top{0, 0, 8, 4}, bottom{0, 4, 8, 8};
    FillRect(dc, &top, light);
    FillRect(dc, &bottom, dark);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 6), RGB(0, 0, 0));
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1);
    // The DC's first bitmap goes back in, so that mono is free to be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(mono);
    DeleteObject(light);
    DeleteObject(dark);
}

}  // namespace
}  // namespace qw::test
