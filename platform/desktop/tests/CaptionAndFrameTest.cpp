// The caption's buttons and the frame under the scripted user's mouse: minimize,
// maximize, restore and close by their buttons, moving by the caption and sizing by
// the frame with the messages Windows sends around them.
#include <gtest/gtest.h>
#include <winuser.h>

#include <optional>
#include <string>
#include <vector>

#include "BootedMachine.h"
#include "kernel/Hex.h"
#include "testsupport/MessageRecorder.h"
#include "testsupport/ScriptedUser.h"

namespace qw::test {
namespace {

MessageRecorder* recorder = nullptr;
std::optional<POINT> minTrack;  // what the window answers WM_GETMINMAXINFO with

LRESULT CALLBACK Framed(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (recorder != nullptr) recorder->Record(hwnd, msg, wp, lp);
    if (msg == WM_GETMINMAXINFO && minTrack)
        reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = *minTrack;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Everything queued is handled, as a message loop would.
void Pump() {
    MSG m;
    while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// The window's rectangle on the screen, "left,top right,bottom".
std::string WindowRectOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// What was recorded, a line each: the message and its wParam in hex.
std::vector<std::string> Lines(const MessageRecorder& r) {
    std::vector<std::string> lines;
    for (const ReceivedMessage& m : r.Received())
        lines.push_back(MessageName(m.msg) + " " + Hex(static_cast<uint32_t>(m.wParam)));
    return lines;
}
std::string Line(UINT msg, WPARAM wp = 0) {
    return MessageName(msg) + " " + Hex(static_cast<uint32_t>(wp));
}

class CaptionAndFrame : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Framed;
        wc.lpszClassName = "Framed";
        RegisterClassA(&wc);
        recorder = &recorded;
        // The screen behind it is a window of this thread too, so that the mouse let go
        // beyond the window, queued before the press is handled, still comes here.
        behind = CreateWindowExA(0, "Framed", "", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 738, HWND(),
                                 HMENU(), HINSTANCE(), nullptr);
        // 300x200 at (100,100) with a sizing frame of 4: the caption's buttons are 16
        // square, 5 down; close at x 378..394, maximize 360..376, minimize 344..360.
        hwnd = CreateWindowExA(0, "Framed", "Framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                               300, 200, HWND(), HMENU(), HINSTANCE(), nullptr);
        Pump();
        recorded.Clear();
    }
    void TearDown() override {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        DestroyWindow(behind);
        recorder = nullptr;
        minTrack.reset();
    }
    void Drag(POINT from, POINT to) {
        user.MoveTo(from.x, from.y);
        user.Press();
        user.MoveTo(to.x, to.y);
        user.Release();
        Pump();
    }

    BootedMachine booted;
    ScriptedUser user;
    MessageRecorder recorded;
    HWND behind;
    HWND hwnd;
};

TEST_F(CaptionAndFrame, TheButtonsMinimizeMaximizeRestoreAndClose) {
    recorded.Only({WM_SYSCOMMAND, WM_CLOSE});
    user.Click(352, 113);
    Pump();
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_NE(GetActiveWindow(), hwnd);
    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_EQ(WindowRectOf(hwnd), "100,100 400,300");

    user.Click(368, 113);
    Pump();
    EXPECT_TRUE(IsZoomed(hwnd));
    // Maximized over the work area with its frame beyond the screen: the maximize
    // button, now restoring, sits at x 984..1000, y 1..17.
    EXPECT_EQ(WindowRectOf(hwnd), "-4,-4 1028,742");
    user.Click(992, 9);
    Pump();
    EXPECT_FALSE(IsZoomed(hwnd));
    EXPECT_EQ(WindowRectOf(hwnd), "100,100 400,300");

    // Pressed on the close button but let go elsewhere, nothing happens.
    Drag({386, 113}, {250, 200});
    EXPECT_TRUE(IsWindow(hwnd));
    user.Click(386, 113);
    Pump();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(Lines(recorded),
              (std::vector<std::string>{
                  Line(WM_SYSCOMMAND, SC_MINIMIZE), Line(WM_SYSCOMMAND, SC_MAXIMIZE),
                  Line(WM_SYSCOMMAND, SC_RESTORE), Line(WM_SYSCOMMAND, SC_CLOSE), Line(WM_CLOSE)}));
}

TEST_F(CaptionAndFrame, ItsTaskbarButtonMinimizesItInFrontAndBringsItBack) {
    recorded.Only({WM_SYSCOMMAND});
    // The only window with a button: the first place, right of the start button.
    ASSERT_EQ(GetForegroundWindow(), hwnd);
    user.Click(150, 750);
    Pump();
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_EQ(GetActiveWindow(), behind);
    user.Click(150, 750);
    Pump();
    EXPECT_FALSE(IsIconic(hwnd));
    EXPECT_EQ(WindowRectOf(hwnd), "100,100 400,300");
    EXPECT_EQ(GetActiveWindow(), hwnd);
    EXPECT_EQ(GetFocus(), hwnd);
    // Behind another window, it comes to the front.
    SetActiveWindow(behind);
    BringWindowToTop(behind);
    user.Click(150, 750);
    Pump();
    EXPECT_EQ(GetActiveWindow(), hwnd);
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), hwnd);
    EXPECT_EQ(Lines(recorded), (std::vector<std::string>{Line(WM_SYSCOMMAND, SC_MINIMIZE),
                                                         Line(WM_SYSCOMMAND, SC_RESTORE),
                                                         Line(WM_SYSCOMMAND, SC_RESTORE)}));
}

TEST_F(CaptionAndFrame, DraggingTheCaptionMovesTheWindow) {
    recorded.Only({WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE});
    Drag({200, 110}, {250, 160});
    EXPECT_EQ(WindowRectOf(hwnd), "150,150 450,350");
    EXPECT_TRUE(recorded.Saw({{hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, MAKELPARAM(200, 110)},
                              WM_ENTERSIZEMOVE,
                              WM_MOVING,
                              WM_EXITSIZEMOVE}));
}

TEST_F(CaptionAndFrame, SizingByTheFrameKeepsTheWindowsMinimumTrackingSize) {
    minTrack = POINT{200, 150};
    recorded.Only({WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_SIZING, WM_EXITSIZEMOVE});
    // The bottom right corner dragged up and left beyond the least the window allows.
    Drag({398, 298}, {150, 150});
    EXPECT_EQ(WindowRectOf(hwnd), "100,100 300,250");
    // The left edge out to the left: the right edge stays.
    Drag({101, 200}, {71, 180});
    EXPECT_EQ(WindowRectOf(hwnd), "70,100 300,250");
    EXPECT_EQ(Lines(recorded),
              (std::vector<std::string>{
                  Line(WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMRIGHT), Line(WM_ENTERSIZEMOVE),
                  Line(WM_SIZING, WMSZ_BOTTOMRIGHT), Line(WM_EXITSIZEMOVE),
                  Line(WM_SYSCOMMAND, SC_SIZE + WMSZ_LEFT), Line(WM_ENTERSIZEMOVE),
                  Line(WM_SIZING, WMSZ_LEFT), Line(WM_EXITSIZEMOVE)}));
}

}  // namespace
}  // namespace qw::test
