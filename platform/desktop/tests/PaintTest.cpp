// What waits to be painted and the WM_PAINT made from it: after posted messages
// and before timers, again and again until the window validates, parents before
// children, at once through UpdateWindow; a window that comes into sight waits
// whole, a hidden one never gets WM_PAINT.
#include <gtest/gtest.h>
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "BootedMachine.h"
#include "testsupport/MessageRecorder.h"

namespace qw::test {
namespace {

constexpr UINT kPosted = WM_APP + 1;
constexpr UINT_PTR kTimer = 1;

class Paint : public ::testing::Test {
protected:
    // Dispatches what the queue gives, without waiting, up to `limit` messages.
    static int Pump(int limit = 20) {
        MSG msg;
        int n = 0;
        while (n < limit && PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) {
            DispatchMessageA(&msg);
            ++n;
        }
        return n;
    }
    static bool Waits(HWND hwnd, RECT* r = nullptr) {
        RECT ignored;
        return GetUpdateRect(hwnd, r ? r : &ignored, FALSE) != FALSE;
    }
    BootedMachine booted;
};

TEST_F(Paint, ShownWindowWaitsWholeAndHiddenOneNever) {
    MessageRecorder recorder;
    recorder.Only({WM_PAINT});
    HWND hidden = CreateRecordingWindow(recorder, WS_POPUP, HWND(), "Hidden");
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(Waits(hidden));
    EXPECT_TRUE(InvalidateRect(hidden, nullptr, TRUE));
    EXPECT_FALSE(Waits(hidden));
    Pump();
    EXPECT_TRUE(recorder.Saw({}));

    HWND shown = CreateRecordingWindow(recorder, WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(shown);
    RECT update, client;
    ASSERT_TRUE(Waits(shown, &update));
    ASSERT_TRUE(GetClientRect(shown, &client));
    EXPECT_EQ(update.left, 0);
    EXPECT_EQ(update.top, 0);
    EXPECT_EQ(update.right, client.right);
    EXPECT_EQ(update.bottom, client.bottom);
    // DefWindowProc's WM_PAINT validates: one WM_PAINT, then none.
    Pump();
    EXPECT_TRUE(recorder.Saw({{shown, WM_PAINT}}));
    EXPECT_FALSE(Waits(shown));
    DestroyWindow(shown);
    DestroyWindow(hidden);
}

TEST_F(Paint, PostedBeforePaintBeforeTimer) {
    MessageRecorder recorder;
    recorder.Only({kPosted, WM_PAINT, WM_TIMER});
    HWND hwnd = CreateRecordingWindow(recorder, WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(hwnd);
    ASSERT_EQ(SetTimer(hwnd, kTimer, USER_TIMER_MINIMUM, nullptr), kTimer);
    ASSERT_TRUE(PostMessageA(hwnd, kPosted, 0, 0));
    // Let the timer come due before the first look.
    std::this_thread::sleep_for(std::chrono::milliseconds(USER_TIMER_MINIMUM * 3));
    MSG msg;
    for (int i = 0; i < 3 && GetMessageA(&msg, HWND(), 0, 0) > 0; ++i) DispatchMessageA(&msg);
    EXPECT_TRUE(recorder.Saw({{hwnd, kPosted}, {hwnd, WM_PAINT}, {hwnd, WM_TIMER}}));
    KillTimer(hwnd, kTimer);
    DestroyWindow(hwnd);
}

// A procedure that does not validate gets WM_PAINT again at every look.
LRESULT CALLBACK Careless(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) return 0;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(Paint, ComesAgainUntilValidated) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Careless;
    wc.lpszClassName = "CarelessPainter";
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND hwnd = CreateWindowExA(0, "CarelessPainter", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                200, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(hwnd);
    MSG msg;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
        EXPECT_EQ(msg.hwnd, hwnd);
        DispatchMessageA(&msg);
    }
    // Validating a band along the top leaves the rest; validating all ends it.
    RECT update;
    ASSERT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
    RECT top{update.left, update.top, update.right, update.top + 10};
    EXPECT_TRUE(ValidateRect(hwnd, &top));
    RECT rest;
    ASSERT_TRUE(GetUpdateRect(hwnd, &rest, FALSE));
    EXPECT_EQ(rest.top, update.top + 10);
    EXPECT_EQ(rest.bottom, update.bottom);
    EXPECT_TRUE(ValidateRect(hwnd, nullptr));
    EXPECT_FALSE(PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE));
    // Invalidations add up to their union, clipped to the client area.
    RECT a{10, 10, 20, 20}, b{30, 5, 5000, 15};
    EXPECT_TRUE(InvalidateRect(hwnd, &a, FALSE));
    EXPECT_TRUE(InvalidateRect(hwnd, &b, FALSE));
    RECT client;
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    ASSERT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.top, 5);
    EXPECT_EQ(update.right, client.right);
    EXPECT_EQ(update.bottom, 20);
    DestroyWindow(hwnd);
    UnregisterClassA("CarelessPainter", HINSTANCE());
}

TEST_F(Paint, ParentsBeforeChildrenAndUpdateWindowAtOnce) {
    MessageRecorder recorder;
    recorder.Only({WM_PAINT});
    HWND parent = CreateRecordingWindow(recorder, WS_POPUP);
    ASSERT_TRUE(parent);
    HWND child = CreateRecordingWindow(recorder, WS_CHILD | WS_VISIBLE, parent, "Child");
    ASSERT_TRUE(child);
    ShowWindow(parent, SW_SHOW);
    EXPECT_TRUE(Waits(parent));
    EXPECT_TRUE(Waits(child));
    Pump();
    EXPECT_TRUE(recorder.Saw({{parent, WM_PAINT}, {child, WM_PAINT}}));

    // UpdateWindow sends at once, without the queue, and only when something waits.
    recorder.Clear();
    EXPECT_TRUE(UpdateWindow(parent));
    EXPECT_TRUE(recorder.Saw({}));
    EXPECT_TRUE(InvalidateRect(parent, nullptr, FALSE));
    EXPECT_TRUE(UpdateWindow(parent));
    EXPECT_TRUE(recorder.Saw({{parent, WM_PAINT}}));
    EXPECT_FALSE(Waits(parent));
    DestroyWindow(parent);
}

TEST_F(Paint, AnotherThreadInvalidates) {
    MessageRecorder recorder;
    recorder.Only({WM_PAINT});
    HWND hwnd = CreateRecordingWindow(recorder, WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(hwnd);
    Pump();
    recorder.Clear();
    std::atomic<bool> done{false};
    BOOL invalidated = FALSE;
    RECT r{1, 2, 3, 4};
    std::thread other([&] {
        invalidated = InvalidateRect(hwnd, &r, TRUE);
        done = true;
    });
    // The owning thread does the work while it looks at its queue.
    MSG msg;
    while (!done) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        PeekMessageA(&msg, HWND(), 0, 0, PM_NOREMOVE);
    }
    other.join();
    EXPECT_TRUE(invalidated);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
    EXPECT_EQ(update.left, 1);
    EXPECT_EQ(update.bottom, 4);
    SetLastError(0);
    EXPECT_EQ(InvalidateRect(HWND(0x7ffffff0), nullptr, FALSE), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    DestroyWindow(hwnd);
}

}  // namespace
}  // namespace qw::test
