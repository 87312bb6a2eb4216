// A DC over pixels the window layer owns: its origin inside the buffer, the visible part
// it may not leave, and the program's clip region on top.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <winerror.h>
#include <wingdi.h>

#include <vector>

#include "gdi/Surface.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

constexpr uint32_t kPaper = 0x00FFFFFF;

struct Surface {
    Surface(int w, int h) : width(w), height(h), pixels(size_t(w) * h, kPaper) {}
    gdi::PixelBuffer Buffer() {
        return {reinterpret_cast<uint8_t*>(pixels.data()), width, height, width * 4};
    }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x] & 0x00FFFFFF; }
    RECT Ink() const {
        RECT box{width, height, 0, 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y) != kPaper) {
                    box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                           std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
                }
        return box;
    }
    int width, height;
    std::vector<uint32_t> pixels;
};

std::string Text(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

TEST(SurfaceDC, DrawsAtItsOriginAndOnlyInsideTheVisiblePart) {
    TestMachine machine;
    Surface surface(100, 60);
    // A child window at (30, 20) of its top-level window, 40 x 30, whose right part is
    // covered by a sibling from x = 25 of its own on.
    HRGN visible = CreateRectRgn(0, 0, 25, 30);
    HDC dc = gdi::CreateSurfaceDC(surface.Buffer(), {30, 20}, visible);
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_DC));
    DeleteObject(visible);  // the DC keeps its own copy
    RECT client{0, 0, 40, 30};
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    ASSERT_TRUE(FillRect(dc, &client, brush));
    EXPECT_EQ(Text(surface.Ink()), "(30,20)-(55,50)");
    EXPECT_EQ(surface.At(30, 20), 0x0000FFu);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(Text(box), "(0,0)-(25,30)");

    // The program's clip region narrows it further, in its own coordinates.
    HRGN clip = CreateRectRgn(10, 0, 40, 5);
    EXPECT_EQ(SelectClipRgn(dc, clip), SIMPLEREGION);
    GetClipBox(dc, &box);
    EXPECT_EQ(Text(box), "(10,0)-(25,5)");
    // Without a clip region the visible part still holds: the row above the child is
    // another window's.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(dc, pen);
    SelectClipRgn(dc, HRGN());
    MoveToEx(dc, -100, -1, nullptr);
    LineTo(dc, 500, -1);
    EXPECT_EQ(Text(surface.Ink()), "(30,20)-(55,50)");
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    DeleteObject(clip);
    DeleteObject(brush);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(SurfaceDC, MovesAndTakesANewVisiblePart) {
    TestMachine machine;
    Surface surface(50, 50);
    HDC dc = gdi::CreateSurfaceDC(surface.Buffer(), {0, 0}, HRGN());
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    SelectObject(dc, brush);
    // BeginPaint of a window now at (10, 10) with an update region of 5 x 5.
    HRGN update = CreateRectRgn(0, 0, 5, 5);
    ASSERT_TRUE(gdi::SetSurfaceDCClip(dc, {10, 10}, update));
    ASSERT_TRUE(PatBlt(dc, 0, 0, 50, 50, PATCOPY));
    EXPECT_EQ(Text(surface.Ink()), "(10,10)-(15,15)");
    // The selected brush stayed.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), HGDIOBJ(brush));
    std::vector<RECT> rects;
    ASSERT_TRUE(gdi::RegionRects(update, &rects));
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(Text(rects[0]), "(0,0)-(5,5)");
    // A memory DC is no surface DC.
    HDC memory = CreateCompatibleDC(HDC());
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(gdi::SetSurfaceDCClip(memory, {0, 0}, HRGN()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    DeleteDC(memory);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteDC(dc);
    DeleteObject(update);
    DeleteObject(brush);
}

}  // namespace
}  // namespace qw::test
