// The framework's painting DCs draw into the window's surface: CPaintDC in OnPaint
// (BeginPaint's record in m_ps, the window validated), CClientDC at the client area,
// CWindowDC at the window's corner; CDC's 3-D frames, clip rectangles and saved states.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "testsupport/TestMachine.h"
#include "user/WindowSurface.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 128, 0),
                   kWhite = RGB(255, 255, 255);
RECT painted{};
int paints = 0;

class CPainter : public CFrameWnd {
protected:
    afx_msg void OnPaint() {
        CPaintDC dc(this);
        painted = dc.m_ps.rcPaint;
        ++paints;
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, kWhite);
        dc.Draw3dRect(CRect(10, 10, 30, 30), kRed, kBlue);
        int saved = dc.SaveDC();
        dc.IntersectClipRect(40, 10, 50, 30);
        dc.FillSolidRect(35, 10, 30, 20, kGreen);
        dc.RestoreDC(saved);
        dc.FillSolidRect(60, 40, 5, 5, kGreen);  // the clip is back to the whole update
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPainter, CFrameWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

COLORREF At(HWND top, int x, int y) {
    uint32_t p = 0xFFFFFFFF;
    EXPECT_TRUE(qw::user::ReadSurfacePixel(top, x, y, &p)) << x << "," << y;
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

TEST(PaintDCs, OnPaintDrawsThroughCPaintDC) {
    qw::test::TestMachine machine;
    auto* frame = new CPainter;
    ASSERT_TRUE(frame->Create(nullptr, "Painter", WS_POPUP | WS_VISIBLE, CRect(0, 0, 80, 50)));
    paints = 0;
    frame->UpdateWindow();
    ASSERT_EQ(paints, 1);
    EXPECT_EQ(CRect(painted), CRect(0, 0, 80, 50));
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(frame->m_hWnd, &update, FALSE));  // EndPaint validated it
    HWND top = frame->m_hWnd;
    // The 3-D frame: top and left red, bottom and right blue, inside white.
    EXPECT_EQ(At(top, 10, 10), kRed);
    EXPECT_EQ(At(top, 20, 10), kRed);
    EXPECT_EQ(At(top, 10, 20), kRed);
    EXPECT_EQ(At(top, 29, 20), kBlue);
    EXPECT_EQ(At(top, 20, 29), kBlue);
    EXPECT_EQ(At(top, 29, 29), kBlue);
    EXPECT_EQ(At(top, 29, 10), kBlue);  // the top right pixel belongs to the right side
    EXPECT_EQ(At(top, 20, 20), kWhite);
    // The fill kept to the clip rectangle while it was saved.
    EXPECT_EQ(At(top, 36, 20), kWhite);
    EXPECT_EQ(At(top, 45, 20), kGreen);
    EXPECT_EQ(At(top, 55, 20), kWhite);
    EXPECT_EQ(At(top, 62, 42), kGreen);

    // A partial invalidation: BeginPaint's rectangle is what waited.
    CRect part(5, 5, 15, 15);
    frame->InvalidateRect(&part, FALSE);
    frame->UpdateWindow();
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(CRect(painted), part);
    frame->DestroyWindow();
}

TEST(PaintDCs, ClientAndWindowDCsAndTheirRelease) {
    qw::test::TestMachine machine;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Plain", WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 40)));
    {
        CClientDC dc(frame);
        dc.FillSolidRect(0, 0, 40, 40, kBlue);
        CWindowDC whole(frame);
        whole.FillSolidRect(0, 0, 2, 2, kRed);
    }
    EXPECT_EQ(At(frame->m_hWnd, 20, 20), kBlue);
    EXPECT_EQ(At(frame->m_hWnd, 1, 1), kRed);
    CDC* dc = frame->GetDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(frame->ReleaseDC(dc), 1);
    EXPECT_EQ(frame->ReleaseDC(dc), 0);  // released already
    frame->DestroyWindow();
}

}  // namespace
