// Icons with pixels: CreateIconIndirect from a colour bitmap and a mask or from 32-bit
// pixels with alpha, drawn by DrawIconEx at their size and stretched to other (non-square)
// sizes; icons that the kernel loaded from the program's resources (GdiTests.rc) drawn the
// same way; CreateIconIndirect's icons are the kernel's, known to DestroyIcon and CopyIcon.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winerror.h>
#include <wingdi.h>
#include <winuser.h>

#include "Canvas.h"
#include "kernel/IconImage.h"
#include "kernel/Icons.h"
#include "testsupport/LastError.h"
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
    EXPECT_TRUE(DestroyIcon(icon));
    SetLastError(qw::test::kSentinel);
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
    DestroyIcon(icon);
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
    DestroyIcon(icon);
}

TEST(Icons, AMonochromeCursorIsAndThenXorAndKeepsItsHotSpot) {
    TestMachine machine;
    // One double-height mask: AND rows above, XOR rows below. Pixel 0: white; pixel 1:
    // transparent; pixel 2: black.
    const WORD rows[2] = {0x0040, 0x0080};  // AND: 0 1 0 ...; XOR: 1 0 0 ...
    HBITMAP mask = CreateBitmap(3, 2, 1, 1, rows);
    ICONINFO info{FALSE, 2, 0, mask, HBITMAP()};
    HICON cursor = CreateIconIndirect(&info);
    ASSERT_TRUE(cursor);
    DeleteObject(mask);
    Canvas canvas(3, 1, RGB(10, 20, 30));
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, cursor, 0, 0, 0, HBRUSH(), DI_NORMAL));
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(1, 0), RGB(10, 20, 30));
    EXPECT_EQ(canvas.At(2, 0), RGB(0, 0, 0));
    POINT hotspot{};
    ASSERT_TRUE(icons::IconHotspot(cursor, &hotspot));
    EXPECT_EQ(hotspot.x, 2);
    EXPECT_EQ(hotspot.y, 0);
    EXPECT_TRUE(DestroyCursor(cursor));
}

TEST(Icons, PixelsThatWouldInvertTheScreenAreRefused) {
    TestMachine machine;
    // Windows inverts the screen under a set mask bit with a colour; an icon here is
    // premultiplied ARGB and cannot, so CreateIconIndirect says so instead of drawing
    // something else.
    const WORD doubleMask[2] = {0x0040, 0x0040};  // pixel 1: AND 1, XOR 1
    HBITMAP monochrome = CreateBitmap(3, 2, 1, 1, doubleMask);
    const WORD andRow[1] = {0x0040};
    HBITMAP mask = CreateBitmap(3, 1, 1, 1, andRow);
    const uint32_t colours[3] = {0, 0x00FF00u, 0};  // green under the set bit
    HBITMAP color = CreateBitmap(3, 1, 1, 32, colours);
    ICONINFO cases[] = {{FALSE, 0, 0, monochrome, HBITMAP()}, {TRUE, 0, 0, mask, color}};
    for (ICONINFO& info : cases) {
        SetLastError(qw::test::kSentinel);
        EXPECT_FALSE(CreateIconIndirect(&info));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    }
    for (HBITMAP b : {monochrome, mask, color}) EXPECT_TRUE(DeleteObject(b));
}

TEST(Icons, ACreatedIconIsAnIconLikeAnyOther) {
    TestMachine machine;
    HICON icon = HalfRed();
    ASSERT_TRUE(icon);
    // Known to the kernel's icon calls, with no resource behind it.
    icons::Identity identity{"x", "y"};
    ASSERT_TRUE(icons::Describe(icon, &identity));
    EXPECT_EQ(identity.source, "");
    EXPECT_EQ(identity.name, "");
    HICON copy = CopyIcon(icon);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, icon);
    EXPECT_TRUE(DestroyIcon(icon));
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_CURSOR_HANDLE));
    // The copy outlives it and draws the same.
    Canvas canvas(8, 8, kBack);
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, copy, 0, 0, 0, HBRUSH(), DI_NORMAL));
    EXPECT_EQ(Describe(canvas.Ink(kBack)), "(0,0)-(2,4)");
    POINT hotspot{};
    ASSERT_TRUE(icons::IconHotspot(copy, &hotspot));  // an icon's is its centre
    EXPECT_EQ(hotspot.x, 2);
    EXPECT_EQ(hotspot.y, 2);
    EXPECT_TRUE(DestroyIcon(copy));
}

TEST(Icons, AnIconLoadedFromResourcesIsDrawnStretchedToAnySize) {
    TestMachine machine;
    // Icon 100 at 16 x 16: red left, blue right, the bottom four rows clear.
    HICON icon =
        HICON(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(100), IMAGE_ICON, 16, 16, 0));
    ASSERT_TRUE(icon);
    const COLORREF grey = RGB(200, 200, 200);
    Canvas canvas(60, 40, grey);
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 5, 3, icon, 40, 20, 0, HBRUSH(), DI_NORMAL));
    // 2.5 times as wide, 1.25 times as high: 20 red and 20 blue columns, 15 rows of colour.
    EXPECT_EQ(Describe(canvas.Ink(grey)), "(5,3)-(45,18)");
    for (int y : {3, 17}) {
        EXPECT_EQ(canvas.At(5, y), kRed);
        EXPECT_EQ(canvas.At(24, y), kRed);
        EXPECT_EQ(canvas.At(25, y), RGB(0, 0, 255));
        EXPECT_EQ(canvas.At(44, y), RGB(0, 0, 255));
    }
    // The mask alone: black where it is opaque, white where it is clear.
    canvas.Clear(grey);
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 10, 30, 0, HBRUSH(), DI_MASK));
    EXPECT_EQ(canvas.At(9, 21), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(9, 22), RGB(255, 255, 255));
    EXPECT_EQ(Describe(canvas.Ink(grey)), "(0,0)-(10,30)");
    EXPECT_TRUE(DestroyIcon(icon));
    // The system's icons are drawn too.
    canvas.Clear(grey);
    ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, LoadIconA(HINSTANCE(), IDI_WARNING)));
    EXPECT_FALSE(IsEmptyRect(canvas.Ink(grey)));
}

}  // namespace
}  // namespace qw::test
