// Bitmaps that the kernel loads (LoadBitmapA, LoadImageA) are GDI bitmaps like any other:
// selected into a memory DC, copied with BitBlt, described by GetObjectA and deleted by
// DeleteObject. Bitmap 200 of GdiTests.rc: red, green, blue and white columns of two
// pixels above two black rows, 8 x 4.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winerror.h>
#include <wingdi.h>
#include <winuser.h>

#include "Canvas.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

constexpr COLORREF kGrey = RGB(200, 200, 200);
constexpr COLORREF kColumns[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                 RGB(255, 255, 255)};

HBITMAP LoadColumns(int cx = 0, int cy = 0, UINT flags = 0) {
    return HBITMAP(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(200), IMAGE_BITMAP, cx, cy, flags));
}

// Copies the whole of `bitmap` through a memory DC onto `canvas` at (x, y).
void Blit(HBITMAP bitmap, const Canvas& canvas, int x, int y, int width, int height) {
    HDC source = CreateCompatibleDC(canvas.dc());
    HGDIOBJ old = SelectObject(source, bitmap);
    ASSERT_TRUE(old);
    EXPECT_TRUE(BitBlt(canvas.dc(), x, y, width, height, source, 0, 0, SRCCOPY));
    SelectObject(source, old);
    DeleteDC(source);
}

TEST(LoadedBitmaps, ALoadedBitmapIsSelectedAndCopiedTheRightWayUp) {
    TestMachine machine;
    HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(200));
    ASSERT_TRUE(bitmap);
    BITMAP record{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof record, &record), int(sizeof record));
    EXPECT_EQ(record.bmWidth, 8);
    EXPECT_EQ(record.bmHeight, 4);
    EXPECT_EQ(record.bmBitsPixel, 32);
    EXPECT_EQ(GetObjectType(bitmap), DWORD(OBJ_BITMAP));

    Canvas canvas(12, 8, kGrey);
    Blit(bitmap, canvas, 3, 2, 8, 4);
    EXPECT_EQ(Describe(canvas.Ink(kGrey)), "(3,2)-(11,6)");
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(canvas.At(3 + x, 2 + y), y < 2 ? kColumns[x / 2] : RGB(0, 0, 0))
                << x << "," << y;

    // Drawing into it changes it, as into any bitmap of a memory DC.
    HDC dc = CreateCompatibleDC(HDC());
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT corner{0, 3, 1, 4};
    FillRect(dc, &corner, HBRUSH(GetStockObject(WHITE_BRUSH)));
    // While it is selected it is not deleted, and no other DC takes it.
    EXPECT_FALSE(DeleteObject(bitmap));
    HDC other = CreateCompatibleDC(HDC());
    EXPECT_FALSE(SelectObject(other, bitmap));
    DeleteDC(other);
    SelectObject(dc, old);
    DeleteDC(dc);
    canvas.Clear(kGrey);
    Blit(bitmap, canvas, 0, 0, 8, 4);
    EXPECT_EQ(canvas.At(0, 3), RGB(255, 255, 255));

    EXPECT_TRUE(DeleteObject(bitmap));
    SetLastError(qw::test::kSentinel);
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST(LoadedBitmaps, StretchedOnLoadingAndDeletedUnused) {
    TestMachine machine;
    HBITMAP wide = LoadColumns(16, 2);
    ASSERT_TRUE(wide);
    Canvas canvas(16, 2, kGrey);
    Blit(wide, canvas, 0, 0, 16, 2);
    EXPECT_EQ(canvas.At(0, 0), kColumns[0]);
    EXPECT_EQ(canvas.At(9, 0), kColumns[2]);
    EXPECT_EQ(canvas.At(15, 0), kColumns[3]);
    EXPECT_TRUE(DeleteObject(wide));

    // A bitmap that was never used is deleted as well, once.
    HBITMAP unused = LoadColumns();
    ASSERT_TRUE(unused);
    EXPECT_TRUE(DeleteObject(unused));
    EXPECT_FALSE(DeleteObject(unused));
}

TEST(LoadedBitmaps, ASharedBitmapOutlivesDeleteObject) {
    TestMachine machine;
    HBITMAP shared = LoadColumns(0, 0, LR_SHARED);
    ASSERT_TRUE(shared);
    Canvas canvas(8, 4, kGrey);
    Blit(shared, canvas, 0, 0, 8, 4);
    // Windows leaves a shared image alone: deleting it succeeds and changes nothing, and
    // loading it again gives the same bitmap.
    EXPECT_TRUE(DeleteObject(shared));
    EXPECT_EQ(GetObjectType(shared), DWORD(OBJ_BITMAP));
    EXPECT_EQ(LoadColumns(0, 0, LR_SHARED), shared);
    canvas.Clear(kGrey);
    Blit(shared, canvas, 0, 0, 8, 4);
    EXPECT_EQ(canvas.At(4, 0), kColumns[2]);
}

TEST(LoadedBitmaps, ALoadedBitmapMakesAnIcon) {
    TestMachine machine;
    HBITMAP color = LoadColumns();
    HBITMAP mask = CreateBitmap(8, 4, 1, 1, nullptr);  // all opaque
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_TRUE(icon);
    Canvas canvas(8, 4, kGrey);
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, HBRUSH(), DI_NORMAL));
    EXPECT_EQ(canvas.At(6, 1), kColumns[3]);
    EXPECT_EQ(canvas.At(6, 2), RGB(0, 0, 0));
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_TRUE(DeleteObject(color));
    EXPECT_TRUE(DeleteObject(mask));
}

}  // namespace
}  // namespace qw::test
