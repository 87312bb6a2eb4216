// Regions: their shapes, how they combine, and clipping with them.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <winerror.h>
#include <wingdi.h>

#include <string>
#include <vector>

#include "Canvas.h"
#include "gdi/Surface.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

// Exercises GDI regions through handles: how two of them combine, which rectangles the result is
// stored as, and what happens when a region clips or shapes a drawing. Each test creates a
// TestMachine before its first GDI call and deletes its regions itself. Shapes are compared as
// text such as "(5,5)-(10,10)", with the right and bottom edges outside, or probed point by point.
// The two drawing tests read back the bounding box or single pixels of a 40 x 30 canvas.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(135, 201, 196);

// Gives the bounding box alone, so different shapes can yield the same text: OR and XOR below both
// give (0,0)-(15,15). Points or rectangle lists have to tell such regions apart.
std::string Box(HRGN region) {
    RECT box{};
    GetRgnBox(region, &box);
    return Describe(box);
}

TEST(Regions, CombineReportsTheResultsComplexity) {
    TestMachine machine;
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // CombineRgn replaces the contents of an existing region and creates none, so the destination
    // starts as an empty rectangle.
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    // The squares overlap in (5,5)-(10,10), which is the whole AND result. DIFF cuts that corner
    // out of a and leaves an L, whose box is still a's; COPY ignores b.
    struct Case {
        int mode;
        int complexity;
        const char* box;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, "(5,5)-(10,10)"},  {RGN_OR, COMPLEXREGION, "(0,0)-(15,15)"},
        {RGN_XOR, COMPLEXREGION, "(0,0)-(15,15)"}, {RGN_DIFF, COMPLEXREGION, "(0,0)-(10,10)"},
        {RGN_COPY, SIMPLEREGION, "(0,0)-(10,10)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.complexity) << c.mode;
        EXPECT_EQ(Box(out), c.box) << c.mode;
    }
    // The loop ended with RGN_COPY, so the L shape has to be made again before its points are
    // probed.
    CombineRgn(out, a, b, RGN_DIFF);
    EXPECT_TRUE(PtInRegion(out, 2, 2));
    EXPECT_FALSE(PtInRegion(out, 7, 7));
    EXPECT_FALSE(PtInRegion(out, 10, 2));  // right edge outside
    // The destination may be a source.
    EXPECT_EQ(CombineRgn(a, a, b, RGN_AND), SIMPLEREGION);
    EXPECT_EQ(Box(a), "(5,5)-(10,10)");
    HRGN far = CreateRectRgn(100, 100, 110, 110);
    // By now a is (5,5)-(10,10) and does not touch far. An empty result is NULLREGION, a success
    // value distinct from ERROR.
    EXPECT_EQ(CombineRgn(out, a, far, RGN_AND), NULLREGION);
    EXPECT_EQ(OffsetRgn(far, -100, -95), SIMPLEREGION);
    EXPECT_EQ(Box(far), "(0,5)-(10,15)");
    // The sentinel goes in first, so the error code read afterwards must have been set by
    // CombineRgn.
    SetLastError(qw::test::kSentinel);
    EXPECT_EQ(CombineRgn(out, a, HRGN(0x7777), RGN_OR), ERROR);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    for (HRGN r : {a, b, out, far}) DeleteObject(r);
}

TEST(Regions, RectanglesAreKeptInBandsAsWindowsKeepsThem) {
    TestMachine machine;
    // Joins the rectangles in stored order, so a comparison checks how the area is split and
    // sorted, not just what it covers.
    auto rects = [](HRGN r) {
        std::vector<RECT> out;
        gdi::RegionRects(r, &out);
        std::string text;
        for (const RECT& rect : out) text += Describe(rect);
        return text;
    };
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN ab = CreateRectRgn(0, 0, 0, 0), ba = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(ab, a, b, RGN_OR);
    CombineRgn(ba, b, a, RGN_OR);
    // Three bands: rows 0 to 5 hold a alone, rows 5 to 10 hold both squares as one run from 0 to
    // 15, rows 10 to 15 hold b alone.
    EXPECT_EQ(rects(ab), "(0,0)-(10,5)(0,5)-(15,10)(5,10)-(15,15)");
    EXPECT_TRUE(EqualRgn(ab, ba));
    // Neighbours side by side or one above the other become one rectangle.
    HRGN left = CreateRectRgn(0, 0, 5, 10), right = CreateRectRgn(5, 0, 10, 10);
    EXPECT_EQ(CombineRgn(left, left, right, RGN_OR), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(left, a));
    HRGN top = CreateRectRgn(0, 0, 10, 4), bottom = CreateRectRgn(0, 4, 10, 10);
    EXPECT_EQ(CombineRgn(top, top, bottom, RGN_OR), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(top, a));
    // A hole: four rectangles round it.
    HRGN hole = CreateRectRgn(3, 3, 6, 6);
    EXPECT_EQ(CombineRgn(hole, a, hole, RGN_DIFF), COMPLEXREGION);
    // Rows 3 to 6 form a band with two runs, 0 to 3 and 6 to 10, on either side of the hole.
    EXPECT_EQ(rects(hole), "(0,0)-(10,3)(0,3)-(3,6)(6,3)-(10,6)(0,6)-(10,10)");
    for (HRGN r : {a, b, ab, ba, left, right, top, bottom, hole}) DeleteObject(r);
}

TEST(Regions, ARoundedRectangleCutsItsCornersOnly) {
    TestMachine machine;
    // The settings page's shape: 45-pixel corner ellipses.
    HRGN round = CreateRoundRectRgn(0, 0, 200, 150, 45, 45);
    EXPECT_EQ(Box(round), "(0,0)-(200,150)");
    EXPECT_FALSE(PtInRegion(round, 0, 0));
    // The corner curve has a radius of 22.5 round (22.5, 22.5). Point (5,5) is about 24.7 away and
    // falls outside; (10,10) is about 17.7 away and falls inside.
    EXPECT_FALSE(PtInRegion(round, 5, 5));
    EXPECT_FALSE(PtInRegion(round, 199, 149));
    EXPECT_TRUE(PtInRegion(round, 100, 0));
    EXPECT_TRUE(PtInRegion(round, 0, 75));
    EXPECT_TRUE(PtInRegion(round, 199, 75));
    EXPECT_TRUE(PtInRegion(round, 10, 10));  // well inside the corner's curve
    // Joined with a square at the top left, that corner is square again.
    HRGN square = CreateRectRgn(0, 0, 45, 45);
    EXPECT_EQ(CombineRgn(round, round, square, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(round, 0, 0));
    EXPECT_FALSE(PtInRegion(round, 199, 0));
    std::vector<RECT> rects;
    ASSERT_TRUE(gdi::RegionRects(round, &rects));
    EXPECT_GT(rects.size(), 10u);
    EXPECT_EQ(rects.front().top, 0);
    DeleteObject(round);
    DeleteObject(square);
}

TEST(Regions, TheClipRegionKeepsDrawingInsideIt) {
    TestMachine machine;
    Canvas canvas(40, 30);
    HRGN clip = CreateRectRgn(10, 10, 20, 20);
    EXPECT_EQ(SelectClipRgn(canvas.dc(), clip), SIMPLEREGION);
    // The DC keeps a copy: changing or deleting the region afterwards changes nothing.
    OffsetRgn(clip, 15, 0);
    EXPECT_TRUE(DeleteObject(clip));
    RECT box{};
    EXPECT_EQ(GetClipBox(canvas.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(Describe(box), "(10,10)-(20,20)");
    HBRUSH brush = CreateSolidBrush(kInk);
    RECT all{0, 0, 40, 30};
    FillRect(canvas.dc(), &all, brush);
    EXPECT_EQ(Describe(canvas.Ink(kWhite)), "(10,10)-(20,20)");
    HPEN pen = CreatePen(PS_SOLID, 1, kInk);
    SelectObject(canvas.dc(), pen);
    MoveToEx(canvas.dc(), 0, 25, nullptr);
    LineTo(canvas.dc(), 40, 25);
    // The line at y = 25 lies below the clip, which ends at 20, so none of it is drawn.
    EXPECT_EQ(canvas.At(5, 25), kWhite);
    // No region: the whole bitmap again.
    EXPECT_EQ(SelectClipRgn(canvas.dc(), HRGN()), SIMPLEREGION);
    FillRect(canvas.dc(), &all, brush);
    EXPECT_EQ(Describe(canvas.Ink(kWhite)), "(0,0)-(40,30)");
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(Regions, SelectingARegionIsSelectClipRgnAndFillRgnPaintsIt) {
    TestMachine machine;
    Canvas canvas(40, 30);
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(20, 0, 30, 10);
    CombineRgn(a, a, b, RGN_OR);
    // For a region SelectObject returns the complexity, not the previous object, so this result
    // must not be selected back later.
    EXPECT_EQ(SelectObject(canvas.dc(), a), HGDIOBJ(COMPLEXREGION));
    HBRUSH brush = CreateSolidBrush(kInk);
    RECT all{0, 0, 40, 30};
    FillRect(canvas.dc(), &all, brush);
    EXPECT_EQ(canvas.At(5, 5), kInk);
    EXPECT_EQ(canvas.At(15, 5), kWhite);
    EXPECT_EQ(canvas.At(25, 5), kInk);
    // With the clip gone, the box checked below comes from region b alone.
    SelectClipRgn(canvas.dc(), HRGN());
    canvas.Clear(kWhite);
    EXPECT_TRUE(FillRgn(canvas.dc(), b, brush));
    EXPECT_EQ(Describe(canvas.Ink(kWhite)), "(20,0)-(30,10)");
    for (HGDIOBJ o : {HGDIOBJ(a), HGDIOBJ(b), HGDIOBJ(brush)}) DeleteObject(o);
}

}  // namespace
}  // namespace qw::test
