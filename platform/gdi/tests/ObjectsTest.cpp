// The GDI object table as a program meets it: SelectObject's previous object, stock
// objects, what DeleteObject refuses, GetObject's records, bitmaps' depths.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <winerror.h>
#include <wingdi.h>

#include <cstring>

#include "Canvas.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

// Follows pens, brushes, fonts and bitmaps from creation through selection into a DC to deletion.
// The DC's selection is the state that matters: an object that is selected cannot be deleted, so
// the tests keep what SelectObject returned and put it back, or delete the DC, before deleting
// their own objects. Where an error code is checked, the last error is first set to a sentinel, so
// a stale code cannot pass. The later tests compare the records from GetObjectA with what was
// asked for, and the pixel memory with what was drawn.
TEST(GdiObjects, SelectObjectGivesBackThePreviousObjectOfItsKind) {
    TestMachine machine;
    HDC dc = CreateCompatibleDC(HDC());
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_MEMDC));
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    // A new DC starts with the black pen and the white brush.
    HPEN oldPen = (HPEN)SelectObject(dc, pen);
    HBRUSH oldBrush = static_cast<HBRUSH>(SelectObject(dc, brush));
    EXPECT_EQ(HGDIOBJ(oldPen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(HGDIOBJ(oldBrush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), HGDIOBJ(pen));
    // Putting the old pen back returns the test's own pen and releases it, which the DeleteObject
    // below depends on.
    EXPECT_EQ(SelectObject(dc, oldPen), HGDIOBJ(pen));
    EXPECT_EQ(SelectObject(dc, oldBrush), HGDIOBJ(brush));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, AnObjectStillSelectedIsNotDeletedAndAStaleHandleFails) {
    TestMachine machine;
    HDC dc = CreateCompatibleDC(HDC());
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    HGDIOBJ old = SelectObject(dc, brush);
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(GetObjectType(brush), DWORD(OBJ_BRUSH));  // still there
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(brush));

    // From here the handle is stale. The sentinel is set again before each call, so that every one
    // of them has to report the error itself.
    SetLastError(qw::test::kSentinel);
    EXPECT_EQ(GetObjectType(brush), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(SelectObject(dc, brush));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // A new object never reuses the number.
    HBRUSH next = CreateSolidBrush(RGB(10, 20, 30));
    EXPECT_NE(next, brush);
    DeleteObject(next);
    DeleteDC(dc);
    // A deleted DC's handle goes stale in the same way as an object's.
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST(GdiObjects, StockObjectsSurviveDeleteObject) {
    TestMachine machine;
    struct Case {
        int index;
        DWORD type;
    } cases[] = {{WHITE_BRUSH, OBJ_BRUSH}, {BLACK_BRUSH, OBJ_BRUSH}, {NULL_BRUSH, OBJ_BRUSH},
                 {BLACK_PEN, OBJ_PEN},     {NULL_PEN, OBJ_PEN},      {DEFAULT_GUI_FONT, OBJ_FONT},
                 {SYSTEM_FONT, OBJ_FONT}};
    for (const Case& c : cases) {
        HGDIOBJ object = GetStockObject(c.index);
        ASSERT_TRUE(object) << c.index;
        EXPECT_EQ(GetStockObject(c.index), object);
        // Deleting a stock object reports success but does nothing: the handle still has its type
        // afterwards.
        EXPECT_TRUE(DeleteObject(object)) << c.index;
        EXPECT_EQ(GetObjectType(object), c.type) << c.index;
    }
    EXPECT_FALSE(GetStockObject(9));  // a number Windows has no object for
    LOGBRUSH gray{};
    ASSERT_EQ(GetObjectA(GetStockObject(GRAY_BRUSH), sizeof gray, &gray), int(sizeof gray));
    EXPECT_EQ(gray.lbColor, RGB(128, 128, 128));
    LOGFONTA gui{};
    ASSERT_EQ(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui), int(sizeof gui));
    EXPECT_STREQ(gui.lfFaceName, "MS Shell Dlg");
    // A negative height asks for the height of the characters, a positive one for that of the
    // whole cell.
    EXPECT_EQ(gui.lfHeight, -11);
}

TEST(GdiObjects, GetObjectDescribesPensBrushesAndFonts) {
    TestMachine machine;
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(180, 119, 0));
    LOGPEN lp{};
    // With no buffer, the call returns the size that the record needs.
    EXPECT_EQ(GetObjectA(pen, 0, nullptr), int(sizeof(LOGPEN)));
    ASSERT_EQ(GetObjectA(pen, sizeof lp, &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, UINT(PS_SOLID));
    // LOGPEN keeps the width in a POINT, of which only x counts.
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(180, 119, 0));

    HBRUSH brush = CreateSolidBrush(RGB(255, 193, 79));
    LOGBRUSH lb{};
    ASSERT_EQ(GetObjectA(brush, sizeof lb, &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbStyle, UINT(BS_SOLID));
    EXPECT_EQ(lb.lbColor, RGB(255, 193, 79));
    SetLastError(qw::test::kSentinel);
    // A brush's record is given whole or not at all, unlike the font's below, which may be cut
    // short.
    EXPECT_EQ(GetObjectA(brush, 4, &lb), 0);  // too small for the record
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    LOGFONTA asked{};
    asked.lfHeight = -13;
    asked.lfWeight = FW_BOLD;
    asked.lfCharSet = RUSSIAN_CHARSET;
    std::strcpy(asked.lfFaceName, "Tahoma");
    HFONT font = CreateFontIndirectA(&asked);
    LOGFONTA got{};
    ASSERT_EQ(GetObjectA(font, sizeof got, &got), int(sizeof got));
    // Comparing all the bytes works because asked starts zeroed, so those after the face name's
    // terminator are zero in both records.
    EXPECT_EQ(std::memcmp(&asked, &got, sizeof got), 0);
    // The product derives fonts from another's LOGFONTA, so a prefix is fine too.
    LONG height = 0;
    // lfHeight is the first member of LOGFONTA, so a buffer the size of a LONG receives just the
    // height.
    EXPECT_EQ(GetObjectA(font, sizeof height, &height), int(sizeof height));
    EXPECT_EQ(height, -13);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteObject(font);
}

TEST(GdiObjects, BitmapsReportTheirDepthAndDibSectionsTheirBits) {
    TestMachine machine;
    HDC dc = CreateCompatibleDC(HDC());
    // A fresh memory DC holds a 1x1 monochrome bitmap, so what it makes is monochrome.
    HBITMAP mono = CreateCompatibleBitmap(dc, 20, 10);
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(mono, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmWidth, 20);
    EXPECT_EQ(bm.bmHeight, 10);
    EXPECT_EQ(bm.bmWidthBytes, 4);  // 20 bits padded to 16-bit words
    EXPECT_EQ(bm.bmBits, nullptr);

    HBITMAP color = CreateCompatibleBitmap(HDC(), 20, 10);  // the screen's depth
    // first is the bitmap that the DC was created with. It is kept to be compared with the
    // zero-width result and to free color later.
    HGDIOBJ first = SelectObject(dc, color);
    ASSERT_EQ(GetObjectType(first), DWORD(OBJ_BITMAP));
    // The same call on the same DC now gives 32 bits, because the depth follows the bitmap
    // selected at that moment. A row takes 5 * 4 = 20 bytes.
    HBITMAP fromColor = CreateCompatibleBitmap(dc, 5, 5);
    ASSERT_EQ(GetObjectA(fromColor, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmWidthBytes, 20);
    // No width: the stock 1x1 monochrome bitmap.
    EXPECT_EQ(HGDIOBJ(CreateCompatibleBitmap(dc, 0, 7)), first);

    // A bitmap is in one DC at a time.
    HDC other = CreateCompatibleDC(HDC());
    EXPECT_FALSE(SelectObject(other, color));
    EXPECT_FALSE(DeleteObject(color));
    // Taking color out of dc is what lets other accept it on the next line.
    SelectObject(dc, first);
    EXPECT_TRUE(SelectObject(other, color));

    BITMAPINFO info{};
    // 7 x 3 pixels at 32 bits, so a row is 7 * 4 = 28 bytes. The positive height makes the section
    // bottom-up.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 7, 3, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, HANDLE(), 0);
    ASSERT_TRUE(dib && bits);
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectA(dib, sizeof ds, &ds), int(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 28);
    EXPECT_EQ(ds.dsBmih.biHeight, 3);
    EXPECT_EQ(ds.dsBmih.biBitCount, 32);

    // 24-bit sections and sections in file mappings are not made here.
    info.bmiHeader.biBitCount = 24;
    SetLastError(qw::test::kSentinel);
    // Any non-null address will do: it shows that the failing call itself sets the pointer to
    // null.
    bits = &info;
    EXPECT_FALSE(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, HANDLE(), 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(bits, nullptr);

    // color is still selected into other, so both DCs have to go before the loop below can delete
    // it.
    DeleteDC(other);
    DeleteDC(dc);
    for (HBITMAP b : {mono, color, fromColor, dib}) EXPECT_TRUE(DeleteObject(b));
}

// Row y of this 4 x 3 canvas starts at index (2 - y) * 4 in memory, so the top row starts at 8 and
// the bottom row at 0. Drawing and GetPixel still count rows from the top.
TEST(GdiObjects, ABottomUpSectionKeepsItsTopRowLastInMemory) {
    TestMachine machine;
    Canvas canvas(4, 3, RGB(0, 0, 0), /*bottomUp=*/true);
    RECT top{0, 0, 4, 1};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(canvas.dc(), &top, red);
    // The mask drops the top byte, which is not part of the colour. Pixels in memory are 0xRRGGBB
    // while a COLORREF has red in its low byte, so RGB(255, 0, 0) is read here as 0xFF0000.
    EXPECT_EQ(canvas.bits()[2 * 4] & 0xFFFFFF, 0xFF0000u);  // the last row in memory
    EXPECT_EQ(canvas.bits()[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(255, 0, 0));
    DeleteObject(red);
}

}  // namespace
}  // namespace qw::test
