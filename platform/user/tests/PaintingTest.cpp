// BeginPaint and GetDC draw into the top-level window's surface: at the window's
// place there, never outside the window inside its parents, and in BeginPaint never
// outside what waited to be painted; WM_ERASEBKGND fills with the class brush first.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <winerror.h>
#include <wingdi.h>
#include <winuser.h>

#include <vector>

#include "testsupport/Pump.h"
#include "testsupport/TestMachine.h"
#include "user/WindowSurface.h"

namespace qw::test {
namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0), kYellow = RGB(255, 255, 0),
                   kWhite = RGB(255, 255, 255);

// What one WM_PAINT saw, and what the procedure draws in it.
struct Painted {
    HWND hwnd;
    BOOL fErase;
    RECT rcPaint;
};
std::vector<Painted> painted;
RECT fill{};
COLORREF fillColour = kRed;

LRESULT CALLBACK Painter(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT) return DefWindowProcA(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    EXPECT_TRUE(dc);
    painted.push_back({hwnd, ps.fErase, ps.rcPaint});
    HBRUSH brush = CreateSolidBrush(fillColour);
    FillRect(dc, &fill, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
}

// 0x00RRGGBB as the surface holds it, from a COLORREF.
uint32_t At(HWND top, int x, int y) {
    uint32_t p = 0xFFFFFFFF;
    EXPECT_TRUE(user::ReadSurfacePixel(top, x, y, &p)) << x << "," << y;
    return p;
}

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

class Painting : public ::testing::Test {
protected:
    void SetUp() override {
        painted.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = Painter;
        wc.hbrBackground = CreateSolidBrush(kBlue);
        wc.lpszClassName = "Brushed";
        ASSERT_TRUE(RegisterClassA(&wc));
        wc.hbrBackground = HBRUSH();
        wc.lpszClassName = "Bare";
        ASSERT_TRUE(RegisterClassA(&wc));
    }
    TestMachine machine;
};

TEST_F(Painting, WmPaintDrawsIntoTheSurfaceAfterTheClassBrushErased) {
    HWND top = CreateWindowExA(0, "Brushed", "", WS_POPUP, 0, 0, 100, 60, HWND(), HMENU(),
                               HINSTANCE(), nullptr);
    ASSERT_TRUE(top);
    // A child that reaches beyond its parent's bottom edge, of a class without a brush.
    HWND child = CreateWindowExA(0, "Bare", "", WS_CHILD | WS_VISIBLE, 50, 30, 40, 40, top, HMENU(),
                                 HINSTANCE(), nullptr);
    ASSERT_TRUE(child);
    // Hidden: nothing to draw on yet.
    uint32_t p;
    EXPECT_FALSE(user::ReadSurfacePixel(top, 0, 0, &p));

    fill = RECT{10, 10, 20, 20};
    fillColour = kRed;
    ShowWindow(top, SW_SHOW);
    Pump();
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_EQ(painted[0].hwnd, top);
    EXPECT_FALSE(painted[0].fErase);  // DefWindowProc erased with the class brush
    EXPECT_EQ(painted[0].rcPaint.right, 100);
    EXPECT_EQ(painted[0].rcPaint.bottom, 60);
    EXPECT_EQ(painted[1].hwnd, child);
    EXPECT_TRUE(painted[1].fErase);  // no class brush: the program must erase
    EXPECT_EQ(At(top, 5, 5), Pixel(kBlue));
    EXPECT_EQ(At(top, 15, 15), Pixel(kRed));
    // The child drew at its own place, (50,30) + (10,10).
    EXPECT_EQ(At(top, 65, 45), Pixel(kRed));
    EXPECT_EQ(At(top, 55, 35), Pixel(kBlue));
    EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));

    // A second paint touches only what was invalidated, and the child clips to its parent.
    painted.clear();
    fill = RECT{-100, -100, 200, 200};
    fillColour = kYellow;
    RECT corner{0, 0, 10, 10};
    ASSERT_TRUE(InvalidateRect(top, &corner, FALSE));
    ASSERT_TRUE(InvalidateRect(child, nullptr, FALSE));
    ASSERT_TRUE(UpdateWindow(top));
    ASSERT_TRUE(UpdateWindow(child));
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_EQ(painted[0].rcPaint.right, 10);
    EXPECT_EQ(At(top, 9, 9), Pixel(kYellow));
    EXPECT_EQ(At(top, 10, 10), Pixel(kRed));
    EXPECT_EQ(At(top, 89, 59), Pixel(kYellow));
    EXPECT_EQ(At(top, 90, 59), Pixel(kBlue));
    EXPECT_EQ(At(top, 49, 59), Pixel(kBlue));
    DestroyWindow(top);
}

TEST_F(Painting, GetDcOfAHiddenWindowDrawsNowhereAndIsReleasedOnce) {
    HWND hidden = CreateWindowExA(0, "Brushed", "", WS_POPUP, 0, 0, 50, 50, HWND(), HMENU(),
                                  HINSTANCE(), nullptr);
    ASSERT_TRUE(hidden);
    HDC dc = GetDC(hidden);
    ASSERT_TRUE(dc);
    RECT all{0, 0, 50, 50};
    HBRUSH white = CreateSolidBrush(kWhite);
    FillRect(dc, &all, white);
    uint32_t p;
    EXPECT_FALSE(user::ReadSurfacePixel(hidden, 0, 0, &p));
    EXPECT_EQ(ReleaseDC(hidden, dc), 1);
    EXPECT_EQ(ReleaseDC(hidden, dc), 0);

    ShowWindow(hidden, SW_SHOW);
    Pump();
    dc = GetDC(hidden);
    ASSERT_TRUE(dc);
    RECT spot{20, 20, 21, 21};
    FillRect(dc, &spot, white);
    EXPECT_EQ(At(hidden, 20, 20), Pixel(kWhite));
    EXPECT_EQ(At(hidden, 21, 21), Pixel(kBlue));
    EXPECT_EQ(ReleaseDC(hidden, dc), 1);
    DeleteObject(white);

    SetLastError(0);
    EXPECT_FALSE(GetDC(HWND(0x7ffffff0)));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    PAINTSTRUCT ps;
    EXPECT_FALSE(BeginPaint(HWND(0x7ffffff0), &ps));
    DestroyWindow(hidden);
}

}  // namespace
}  // namespace qw::test
