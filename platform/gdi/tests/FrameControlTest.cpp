// DrawEdge and DrawFrameControl in the classic look, checked at the pixels that make it.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <winerror.h>
#include <wingdi.h>

#include "Canvas.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

// Draws controls and edges into an off-screen canvas and reads single pixels back. Expected
// colours come from GetSysColor at the time of the check, so the tests fix which system colour
// goes where, not its RGB value. A canvas filled with RGB(1, 2, 3) or white shows which pixels a
// call left alone. The TestMachine is created before the canvas and the first GDI call.
constexpr COLORREF kWhite = RGB(255, 255, 255);

COLORREF Sys(int index) {
    return GetSysColor(index);
}

TEST(FrameControls, APushButtonIsRaisedAndPushedItIsSunken) {
    TestMachine machine;
    Canvas canvas(80, 30, RGB(1, 2, 3));
    RECT r{0, 0, 75, 23};
    ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONPUSH));
    // The canvas is 5 columns and 7 rows larger than the button, so painting past the rectangle
    // would widen the ink bounds.
    EXPECT_EQ(Describe(canvas.Ink(RGB(1, 2, 3))), Describe(r));
    EXPECT_EQ(canvas.At(0, 0), Sys(COLOR_BTNHIGHLIGHT));
    // Right and bottom are exclusive: a 75 x 23 rectangle ends at pixel (74, 22), and (73, 21)
    // belongs to the inner edge.
    EXPECT_EQ(canvas.At(74, 22), Sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.At(73, 21), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(canvas.At(1, 1), Sys(COLOR_3DLIGHT));
    EXPECT_EQ(canvas.At(37, 11), Sys(COLOR_BTNFACE));

    ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED));
    EXPECT_EQ(canvas.At(0, 0), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(canvas.At(1, 1), Sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.At(74, 22), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(canvas.At(37, 11), Sys(COLOR_BTNFACE));

    // DFCS_ADJUSTRECT leaves the rectangle inside the edges.
    RECT inside = r;
    // The call writes to its rectangle, so it gets a copy. Two edge pixels go from each side: 75 -
    // 2 = 73 and 23 - 2 = 21.
    ASSERT_TRUE(
        DrawFrameControl(canvas.dc(), &inside, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT));
    EXPECT_EQ(Describe(inside), "(2,2)-(73,21)");
}

TEST(FrameControls, TheSizeGripIsDiagonalLinesOnTheButtonFace) {
    TestMachine machine;
    Canvas canvas(20, 20, RGB(1, 2, 3));
    RECT r{0, 0, 20, 20};
    ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP));
    EXPECT_EQ(canvas.At(0, 0), Sys(COLOR_BTNFACE));
    EXPECT_EQ(canvas.At(19, 19), Sys(COLOR_BTNFACE));  // the corner pixel itself
    // Outward from the corner: shadow, shadow, highlight, face, three times.
    const int expected[] = {COLOR_BTNSHADOW, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNFACE};
    for (int d = 1; d <= 11; ++d) {
        // d counts pixels from the corner. d = 1 and 2 give shadow, 3 highlight, 4 face, and d =
        // 11 gives index 10 % 4 = 2, the last highlight.
        COLORREF want = Sys(expected[(d - 1) % 4]);
        EXPECT_EQ(canvas.At(19, 19 - d), want) << d;  // on the right edge
        EXPECT_EQ(canvas.At(19 - d, 19), want) << d;  // on the bottom edge
        // The two offsets add up to d, which keeps the point on the same diagonal: d = 5 gives 2
        // and 3, pixel (17, 16).
        EXPECT_EQ(canvas.At(19 - d / 2, 19 - (d - d / 2)), want) << d;
    }
    EXPECT_EQ(canvas.At(19, 19 - 12), Sys(COLOR_BTNFACE));
    // Transparent: only the lines.
    canvas.Clear(kWhite);
    ASSERT_TRUE(
        DrawFrameControl(canvas.dc(), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP | DFCS_TRANSPARENT));
    EXPECT_EQ(canvas.At(0, 0), kWhite);
    EXPECT_EQ(canvas.At(19, 18), Sys(COLOR_BTNSHADOW));
}

TEST(FrameControls, ACheckedBoxHasItsTickAndAnUncheckedOneIsEmpty) {
    TestMachine machine;
    Canvas canvas(13, 13, RGB(1, 2, 3));
    RECT r{0, 0, 13, 13};
    ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONCHECK));
    EXPECT_EQ(canvas.At(0, 0), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(canvas.At(1, 1), Sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.At(12, 12), Sys(COLOR_BTNHIGHLIGHT));
    // The 9 x 9 interior, within the two-pixel sunken edges of the 13 x 13 box.
    RECT inside{2, 2, 11, 11};
    EXPECT_EQ(canvas.DarkPixels(inside), 0);
    ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED));
    // A lower bound rather than an exact count, so the tick's shape may change a little without
    // failing the test.
    EXPECT_GT(canvas.DarkPixels(inside), 12);
    EXPECT_EQ(canvas.At(2, 2), Sys(COLOR_WINDOW));
    ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED));
    EXPECT_EQ(canvas.At(6, 6), Sys(COLOR_WINDOWTEXT));
}

TEST(FrameControls, KindsNotDrawnHereFail) {
    TestMachine machine;
    Canvas canvas(20, 20);
    RECT r{0, 0, 20, 20};
    // The sentinel makes sure that the error read below was set by this call and not left by an
    // earlier one.
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(DrawFrameControl(canvas.dc(), &r, DFC_CAPTION, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(IsEmptyRect(canvas.Ink(kWhite)));
}

TEST(FrameControls, EdgesOfTheirKind) {
    TestMachine machine;
    Canvas canvas(10, 10, RGB(1, 2, 3));
    // Colours run from the outside in on either side. EDGE_RAISED has 3DLIGHT outside
    // BTNHIGHLIGHT, the reverse of the push button above.
    struct Case {
        UINT edge, flags;
        COLORREF outerTopLeft, innerTopLeft, outerBottomRight, innerBottomRight;
    } cases[] = {
        {EDGE_RAISED, BF_RECT, Sys(COLOR_3DLIGHT), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_3DDKSHADOW),
         Sys(COLOR_BTNSHADOW)},
        {EDGE_SUNKEN, BF_RECT, Sys(COLOR_BTNSHADOW), Sys(COLOR_3DDKSHADOW), Sys(COLOR_BTNHIGHLIGHT),
         Sys(COLOR_3DLIGHT)},
        {EDGE_ETCHED, BF_RECT, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT),
         Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW)},
    };
    for (const Case& c : cases) {
        // BF_ADJUST shrinks the rectangle, so each case needs a fresh one. The canvas is not
        // cleared, as every case repaints the same two-pixel frame.
        RECT r{0, 0, 10, 10};
        ASSERT_TRUE(DrawEdge(canvas.dc(), &r, c.edge, c.flags | BF_ADJUST));
        EXPECT_EQ(Describe(r), "(2,2)-(8,8)");
        EXPECT_EQ(canvas.At(0, 5), c.outerTopLeft) << c.edge;
        EXPECT_EQ(canvas.At(1, 5), c.innerTopLeft) << c.edge;
        EXPECT_EQ(canvas.At(9, 5), c.outerBottomRight) << c.edge;
        EXPECT_EQ(canvas.At(8, 5), c.innerBottomRight) << c.edge;
        EXPECT_EQ(canvas.At(5, 5), RGB(1, 2, 3)) << c.edge;  // no BF_MIDDLE
    }
}

}  // namespace
}  // namespace qw::test
