// Drawing through CDC into a memory DC, the object wrappers that selection hands
// back, and the temporary wrappers freed at idle time.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <cstring>

#include "ObjectMaps.h"
#include "testsupport/TestMachine.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(200, 40, 10);

// A 40 x 30 colour bitmap in a memory DC, white.
class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(bitmap.CreateBitmap(40, 30, 1, 32, nullptr));
        oldBitmap = dc.SelectObject(&bitmap);
        ASSERT_NE(oldBitmap, nullptr);
        dc.FillSolidRect(0, 0, 40, 30, kWhite);
    }
    void TearDown() override { dc.SelectObject(oldBitmap); }

    qw::test::TestMachine machine;
    CDC dc;
    CBitmap bitmap;
    CBitmap* oldBitmap = nullptr;
};

TEST_F(Drawing, FilledRectanglesCoverLeftToRightMinusOne) {
    CBrush brush(kInk);
    CRect r(5, 6, 15, 10);
    dc.FillRect(&r, &brush);
    EXPECT_EQ(dc.GetPixel(5, 6), kInk);
    EXPECT_EQ(dc.GetPixel(14, 9), kInk);
    EXPECT_EQ(dc.GetPixel(15, 9), kWhite);
    EXPECT_EQ(dc.GetPixel(14, 10), kWhite);

    dc.FillSolidRect(CRect(20, 20, 22, 22), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(21, 21), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetBkColor(), RGB(0, 0, 255));

    CBrush frame(RGB(0, 128, 0));
    dc.FrameRect(CRect(30, 0, 36, 6), &frame);
    EXPECT_EQ(dc.GetPixel(30, 3), RGB(0, 128, 0));
    EXPECT_EQ(dc.GetPixel(35, 5), RGB(0, 128, 0));
    EXPECT_EQ(dc.GetPixel(32, 3), kWhite);  // only the border
}

TEST_F(Drawing, ALineStopsBeforeItsEndPointAndRectangleUsesPenAndBrush) {
    CPen pen(PS_SOLID, 1, kInk);
    CPen* old = dc.SelectObject(&pen);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(dc.MoveTo(2, 3), CPoint(0, 0));
    ASSERT_TRUE(dc.LineTo(12, 3));
    EXPECT_EQ(dc.GetPixel(2, 3), kInk);
    EXPECT_EQ(dc.GetPixel(11, 3), kInk);
    EXPECT_EQ(dc.GetPixel(12, 3), kWhite);
    EXPECT_EQ(dc.GetPixel(7, 4), kWhite);

    CBrush fill(RGB(0, 0, 200));
    CBrush* oldBrush = dc.SelectObject(&fill);
    ASSERT_TRUE(dc.Rectangle(CRect(20, 10, 30, 20)));
    EXPECT_EQ(dc.GetPixel(20, 10), kInk);  // the border, inside the rectangle
    EXPECT_EQ(dc.GetPixel(29, 19), kInk);
    EXPECT_EQ(dc.GetPixel(25, 15), RGB(0, 0, 200));
    EXPECT_EQ(dc.GetPixel(30, 15), kWhite);
    dc.SelectObject(oldBrush);
    dc.SelectObject(old);
}

TEST_F(Drawing, SelectionHandsBackThePreviousObjectsWrapper) {
    CPen first(PS_SOLID, 1, kInk);
    CPen second(PS_SOLID, 1, RGB(0, 0, 0));
    // A fresh DC holds the stock black pen, which no object of ours owns: a temporary.
    CPen* stock = dc.SelectObject(&first);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->m_hObject, GetStockObject(BLACK_PEN));
    EXPECT_EQ(HPEN(*stock), HPEN(GetStockObject(BLACK_PEN)));
    // Our own pen comes back as itself.
    EXPECT_EQ(dc.SelectObject(&second), &first);
    EXPECT_EQ(dc.GetCurrentPen(), &second);
    // A selected pen is refused deletion and stays its object's.
    EXPECT_FALSE(second.DeleteObject());
    EXPECT_TRUE(second.GetSafeHandle());
    EXPECT_EQ(dc.SelectObject(stock), &second);
    EXPECT_TRUE(second.DeleteObject());
    EXPECT_FALSE(second.GetSafeHandle());

    // The same through the base class, and for a font.
    CFont font;
    LOGFONTA lf{};
    lf.lfHeight = -11;
    std::strcpy(lf.lfFaceName, "Tahoma");
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* oldFont = dc.SelectObject(&font);
    ASSERT_NE(oldFont, nullptr);
    EXPECT_EQ(oldFont->m_hObject, GetStockObject(SYSTEM_FONT));  // a fresh DC's
    LOGFONTA back{};
    ASSERT_EQ(font.GetLogFont(&back), static_cast<int>(sizeof back));
    EXPECT_EQ(back.lfHeight, -11);
    EXPECT_STREQ(back.lfFaceName, "Tahoma");
    EXPECT_EQ(dc.SelectObject(static_cast<CGdiObject*>(oldFont)), CGdiObject::FromHandle(font));
    // Selecting nothing fails and answers nothing.
    EXPECT_EQ(dc.SelectObject(static_cast<CPen*>(nullptr)), nullptr);
}

TEST_F(Drawing, TextIsMeasuredAndDrawnWithTheSelectedFont) {
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(80, "Tahoma"));
    CFont* old = dc.SelectObject(&font);
    TEXTMETRICA tm{};
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, 13);  // Tahoma at 8 points, as Windows measures it
    CSize extent = dc.GetTextExtent("Hello");
    EXPECT_GT(extent.cx, 0);
    EXPECT_EQ(extent.cy, 13);
    EXPECT_EQ(dc.GetTextExtent("Hello", 2).cx, dc.GetTextExtent("He").cx);

    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    CRect r(0, 0, 40, 30);
    // Centred: from the top to the text's bottom, (30 - 13) / 2 + 13.
    EXPECT_EQ(dc.DrawText("Hi", &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER), 21);
    bool ink = false;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 30; ++y) ink = ink || dc.GetPixel(x, y) != kWhite;
    EXPECT_TRUE(ink);
    ASSERT_TRUE(dc.TextOut(0, 0, "x"));
    dc.SelectObject(old);
}

TEST_F(Drawing, BlitsCopyFromAnotherDC) {
    CDC source;
    ASSERT_TRUE(source.CreateCompatibleDC(&dc));
    CBitmap pixels;
    ASSERT_TRUE(pixels.CreateBitmap(4, 4, 1, 32, nullptr));
    CBitmap* old = source.SelectObject(&pixels);
    source.FillSolidRect(0, 0, 4, 4, kInk);
    ASSERT_TRUE(dc.BitBlt(10, 10, 4, 4, &source, 0, 0, SRCCOPY));
    EXPECT_EQ(dc.GetPixel(13, 13), kInk);
    EXPECT_EQ(dc.GetPixel(14, 13), kWhite);
    ASSERT_TRUE(dc.StretchBlt(20, 0, 8, 8, &source, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(dc.GetPixel(27, 7), kInk);
    EXPECT_EQ(pixels.GetBitmapDimension(), CSize(4, 4));
    source.SelectObject(old);
}

TEST_F(Drawing, ClipRegionsKeepDrawingInside) {
    CRgn left, right, both;
    ASSERT_TRUE(left.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(right.CreateRoundRectRgn(20, 0, 30, 10, 4, 4));
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(both.CombineRgn(&left, &right, RGN_OR), COMPLEXREGION);
    CRect box;
    EXPECT_EQ(both.GetRgnBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, CRect(0, 0, 30, 10));
    EXPECT_TRUE(both.PtInRegion(25, 5));
    EXPECT_FALSE(both.PtInRegion(15, 5));

    EXPECT_EQ(dc.SelectClipRgn(&both), COMPLEXREGION);
    dc.FillSolidRect(0, 0, 40, 30, kInk);
    EXPECT_EQ(dc.GetPixel(15, 5), CLR_INVALID);  // outside the clip, as Windows answers
    EXPECT_EQ(dc.SelectClipRgn(nullptr), SIMPLEREGION);
    EXPECT_EQ(dc.GetPixel(5, 5), kInk);
    EXPECT_EQ(dc.GetPixel(25, 5), kInk);
    EXPECT_EQ(dc.GetPixel(20, 0), kWhite);  // the rounded corner
    EXPECT_EQ(dc.GetPixel(15, 5), kWhite);
    EXPECT_EQ(dc.GetPixel(5, 15), kWhite);
    dc.FillSolidRect(0, 0, 40, 30, kInk);
    EXPECT_EQ(dc.GetPixel(15, 5), kInk);
}

TEST_F(Drawing, AttachedHandlesAreDeletedWithTheirObjectDetachedOnesAreNot) {
    HPEN raw = CreatePen(PS_SOLID, 1, kInk);
    {
        CPen pen;
        ASSERT_TRUE(pen.Attach(raw));
        EXPECT_EQ(CPen::FromHandle(raw), &pen);
        EXPECT_FALSE(CPen().Attach(raw));  // one object per handle
    }
    EXPECT_EQ(GetObjectType(raw), 0u);  // gone with its object

    HBRUSH kept = CreateSolidBrush(kInk);
    {
        CBrush brush;
        ASSERT_TRUE(brush.Attach(kept));
        EXPECT_EQ(brush.Detach(), HGDIOBJ(kept));
    }
    EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_BRUSH));
    DeleteObject(kept);
}

TEST_F(Drawing, TemporaryWrappersAreFreedAtIdleTimeAndLeaveTheirHandles) {
    HPEN raw = CreatePen(PS_SOLID, 1, kInk);
    HDC other = CreateCompatibleDC(HDC());
    CPen* pen = CPen::FromHandle(raw);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->m_hObject, HGDIOBJ(raw));
    EXPECT_EQ(CPen::FromHandle(raw), pen);  // the same wrapper until idle time
    CDC* otherDC = CDC::FromHandle(other);
    ASSERT_NE(otherDC, nullptr);
    EXPECT_EQ(otherDC->GetSafeHdc(), other);
    EXPECT_EQ(CPen::FromHandle(HPEN()), nullptr);

    CWinThread thread;
    EXPECT_TRUE(thread.OnIdle(0));
    EXPECT_EQ(qw::afx::objects::FindTemporary(typeid(CPen), raw.value), pen);
    EXPECT_FALSE(thread.OnIdle(1));
    EXPECT_EQ(qw::afx::objects::FindTemporary(typeid(CPen), raw.value), nullptr);
    EXPECT_EQ(qw::afx::objects::FindTemporary(typeid(CDC), other.value), nullptr);
    // The handles are untouched: a temporary only borrows them.
    EXPECT_EQ(GetObjectType(raw), static_cast<DWORD>(OBJ_PEN));
    EXPECT_EQ(GetObjectType(other), static_cast<DWORD>(OBJ_MEMDC));
    // Our own objects are not temporaries and stay.
    EXPECT_EQ(CDC::FromHandle(dc), &dc);
    DeleteObject(raw);
    DeleteDC(other);
}

}  // namespace
