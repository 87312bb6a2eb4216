// SaveDC/RestoreDC bring back the objects, colours, position and clip of a DC;
// IntersectClipRect and ExcludeClipRect narrow where fills land.
#include <gtest/gtest.h>
#include <wingdi.h>

#include "Canvas.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

void Fill(HDC dc, COLORREF colour) {
    RECT all{0, 0, 40, 40};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
}

TEST(SavedStates, RestoreBringsBackWhatWasSelectedAndSet) {
    TestMachine machine;
    Canvas canvas(40, 40);
    HDC dc = canvas.dc();
    HPEN red = CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ before = GetCurrentObject(dc, OBJ_PEN);
    SetTextColor(dc, kBlue);
    EXPECT_EQ(SaveDC(dc), 1);
    SelectObject(dc, red);
    SetTextColor(dc, kRed);
    SetBkMode(dc, TRANSPARENT);
    MoveToEx(dc, 7, 9, nullptr);
    EXPECT_EQ(IntersectClipRect(dc, 0, 0, 10, 10), SIMPLEREGION);
    EXPECT_EQ(SaveDC(dc), 2);
    EXPECT_EQ(SaveDC(dc), 3);
    // -1 is the last state saved; 1 the first, dropping every later one.
    ASSERT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), HGDIOBJ(red));
    ASSERT_TRUE(RestoreDC(dc, 1));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), before);
    EXPECT_EQ(GetTextColor(dc), kBlue);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    POINT at{};
    MoveToEx(dc, 0, 0, &at);
    EXPECT_EQ(at.x, 0);
    RECT box{};
    GetClipBox(dc, &box);
    EXPECT_EQ(Describe(box), "(0,0)-(40,40)");
    // Nothing is left to restore.
    EXPECT_FALSE(RestoreDC(dc, 1));
    EXPECT_FALSE(RestoreDC(dc, -1));
    EXPECT_FALSE(RestoreDC(dc, 0));
    // The pen went out of the DC with the state that held it.
    EXPECT_TRUE(DeleteObject(red));
}

TEST(SavedStates, ClipRectanglesNarrowTheFill) {
    TestMachine machine;
    Canvas canvas(40, 40);
    HDC dc = canvas.dc();
    EXPECT_EQ(IntersectClipRect(dc, 10, 10, 30, 30), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(dc, 15, 15, 25, 25), COMPLEXREGION);
    Fill(dc, kRed);
    EXPECT_EQ(canvas.At(5, 5), kWhite);    // outside the intersection
    EXPECT_EQ(canvas.At(12, 12), kRed);    // inside it
    EXPECT_EQ(canvas.At(20, 20), kWhite);  // excluded
    EXPECT_EQ(canvas.At(29, 29), kRed);
    EXPECT_EQ(canvas.At(30, 30), kWhite);  // right and bottom outside
    // Excluding from a DC without a clip keeps everything else.
    SelectClipRgn(dc, HRGN());
    Fill(dc, kWhite);
    EXPECT_EQ(ExcludeClipRect(dc, 0, 0, 20, 40), SIMPLEREGION);
    Fill(dc, kBlue);
    EXPECT_EQ(canvas.At(19, 5), kWhite);
    EXPECT_EQ(canvas.At(20, 5), kBlue);
    // Nothing left.
    EXPECT_EQ(IntersectClipRect(dc, 0, 0, 10, 10), NULLREGION);
}

}  // namespace
}  // namespace qw::test
