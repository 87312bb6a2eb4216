// Icons with pixels: CreateIconIndirect from a colour bitmap and a mask or from 32-bit
// pixels with alpha, drawn by DrawIconEx at their size, stretched to other (non-square)
// sizes, and icons of other origins through the registered pixel source.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <winerror.h>
#include <wingdi.h>

#include "Canvas.h"
#include "gdi/IconImage.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

constexpr COLORREF kBack = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A 4x4 icon: the left half red, the right half transparent (mask set).
HICON HalfRed() {
    const WORD maskRows[4] = {0x0030, 0x0030, 0x0030, 0x0030};  // bits 2, 3 of each row set
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, maskRows);
    uint32_t pixels[16];
    for (int i = 0; i < 16; ++i) pixels[i] = (i % 4) < 2 ? 0xFF0000u : 0u;
    HBITMAP color = CreateBitmap(4, 4, 1, 32, pixels);
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    // The icon keeps its own copy.
    DeleteObject(mask);
    DeleteObject(color);
    return icon;
}

TEST(Icons, AMaskedIconShowsTheBackgroundThroughItsMask) {
    TestMachine machine;
    Canvas canvas(20, 20, kBack);
    HICON icon = HalfRed();
    ASSERT_TRUE(icon);
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 2, 3, icon, 0, 0, 0, HBRUSH(), DI_NORMAL));
    EXPECT_EQ(canvas.At(2, 3), kRed);
    EXPECT_EQ(canvas.At(3, 6), kRed);
    EXPECT_EQ(canvas.At(4, 3), kBack);
    EXPECT_EQ(canvas.At(5, 6), kBack);
    EXPECT_EQ(Describe(canvas.Ink(kBack)), "(2,3)-(4,7)");
    // The mask alone is black where the icon is opaque, white elsewhere.
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 10, 10, icon, 0, 0, 0, HBRUSH(), DI_MASK));
    EXPECT_EQ(canvas.At(10, 10), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(13, 10), RGB(255, 255, 255));
    EXPECT_TRUE(gdi::DestroyCreatedIcon(icon));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, HBRUSH(), DI_NORMAL));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_CURSOR_HANDLE));
}

TEST(Icons, DrawIconExStretchesToAnySize) {
    TestMachine machine;
    Canvas canvas(140, 40, kBack);
    HICON icon = HalfRed();
    // A skin piece drawn 131 x 21 from a 4 x 4 picture: each half keeps its side.
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 131, 21, 0, HBRUSH(), DI_NORMAL));
    EXPECT_EQ(Describe(canvas.Ink(kBack)), "(0,0)-(65,21)");  // 65.5 columns, by pixel centres
    EXPECT_EQ(canvas.At(60, 20), kRed);
    EXPECT_EQ(canvas.At(70, 0), kBack);
    // DrawIcon draws at the system's icon size, 32 x 32.
    canvas.Clear(kBack);
    ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));
    EXPECT_EQ(Describe(canvas.Ink(kBack)), "(0,0)-(16,32)");
    gdi::DestroyCreatedIcon(icon);
}

TEST(Icons, AThirtyTwoBitIconBlendsByItsAlpha) {
    TestMachine machine;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP color = CreateDIBSection(HDC(), &info, DIB_RGB_COLORS, &bits, HANDLE(), 0);
    ASSERT_TRUE(color);
    auto* px = static_cast<uint32_t*>(bits);
    px[0] = 0xFFFF0000u;                               // opaque red
    px[1] = 0x80FF0000u;                               // half-transparent red
    HBITMAP mask = CreateBitmap(2, 1, 1, 1, nullptr);  // all black: the mask plays no part
    ICONINFO ii{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&ii);
    ASSERT_TRUE(icon);
    Canvas canvas(4, 1, kBack);
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, HBRUSH(), DI_NORMAL));
    EXPECT_EQ(canvas.At(0, 0), kRed);
    EXPECT_EQ(canvas.At(1, 0), RGB(128, 0, 127));
    // Drawn on a brush first (flicker-free), the result is the same.
    canvas.Clear(RGB(0, 255, 0));
    HBRUSH back = CreateSolidBrush(kBack);
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, back, DI_NORMAL));
    EXPECT_EQ(canvas.At(1, 0), RGB(128, 0, 127));
    DeleteObject(back);
    DeleteObject(color);
    DeleteObject(mask);
    gdi::DestroyCreatedIcon(icon);
}

TEST(Icons, AMonochromeIconIsAndThenXor) {
    TestMachine machine;
    // One double-height mask: AND rows above, XOR rows below. Pixel 0: black; pixel 1:
    // transparent; pixel 2: inverts what is under it.
    const WORD rows[2] = {0x0060, 0x00A0};  // AND: 0 1 1 ...; XOR: 1 0 1 ...
    HBITMAP mask = CreateBitmap(3, 2, 1, 1, rows);
    ICONINFO info{FALSE, 0, 0, mask, HBITMAP()};
    HICON cursor = CreateIconIndirect(&info);
    ASSERT_TRUE(cursor);
    DeleteObject(mask);
    Canvas canvas(3, 1, RGB(10, 20, 30));
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, cursor, 0, 0, 0, HBRUSH(), DI_NORMAL));
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));  // AND 0, XOR 1: white
    EXPECT_EQ(canvas.At(1, 0), RGB(10, 20, 30));
    EXPECT_EQ(canvas.At(2, 0), RGB(245, 235, 225));
    gdi::DestroyCreatedIcon(cursor);
}

bool GreenSquares(HICON icon, int cx, int cy, gdi::IconImage* image) {
    if (icon.value != 0x00020077) return false;
    image->width = cx ? cx : 8;
    image->height = cy ? cy : 8;
    image->alpha = true;
    image->color.assign(size_t(image->width) * image->height, 0xFF00FF00u);
    return true;
}

TEST(Icons, IconsOfOtherOriginsComeFromTheRegisteredSource) {
    TestMachine machine;
    Canvas canvas(40, 40, kBack);
    HICON foreign(0x00020077);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DrawIconEx(canvas.dc(), 0, 0, foreign, 16, 16, 0, HBRUSH(), DI_NORMAL));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_CURSOR_HANDLE));
    gdi::SetIconPixelSource(GreenSquares);
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 1, 1, foreign, 0, 0, 0, HBRUSH(), DI_NORMAL));
    EXPECT_EQ(Describe(canvas.Ink(kBack)), "(1,1)-(9,9)");
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 10, 10, foreign, 29, 20, 0, HBRUSH(), DI_NORMAL));
    EXPECT_EQ(canvas.At(38, 29), RGB(0, 255, 0));
    EXPECT_EQ(canvas.At(39, 30), kBack);
    gdi::SetIconPixelSource(nullptr);
}

}  // namespace
}  // namespace qw::test
