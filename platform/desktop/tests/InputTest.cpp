// Input entered at the desktop reaches the windows of other processes as Windows
// delivers it: by hit test, through the hooks, with capture, focus and activation.
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winuser.h>

#include <string>
#include <vector>

#include "BootedMachine.h"
#include "InputPeer.h"
#include "PrintHandles.h"
#include "desktop/protocol/TaskbarLayout.h"
#include "kernel/Hex.h"
#include "testsupport/MessageRecorder.h"
#include "testsupport/ScriptedUser.h"

namespace qw::test {
namespace {

class Input : public ::testing::Test {
protected:
    BootedMachine booted;
    InputPeer peer;
    ScriptedUser user;
};

TEST_F(Input, InjectedKeysPassTheThreadKeyboardHookBeforeTheFocusWindow) {
    peer.Window("A", 100, 100, 200, 100);
    peer.Ask("focus A", "focus ");
    peer.Ask("keyhook 0x41", "keyhooked");  // swallows A

    EXPECT_EQ(user.Key("Enter"), FindWindowA("InputPeer", "A"));
    user.Key("a");
    user.Key("b");
    auto next = [&] { return peer.NextOf({"hook", "WM_KEY", "WM_CHAR"}); };
    EXPECT_EQ(next(), "hook 0x0000000d down");
    EXPECT_EQ(next(), "WM_KEYDOWN A 0x0000000d 0x00000001");
    EXPECT_EQ(next(), "WM_CHAR A 13");
    EXPECT_EQ(next(), "hook 0x0000000d up");
    EXPECT_EQ(next(), "WM_KEYUP A 0x0000000d 0xc0000001");
    // The swallowed key never reaches the window.
    EXPECT_EQ(next(), "hook 0x00000041 down");
    EXPECT_EQ(next(), "hook 0x00000041 up");
    EXPECT_EQ(next(), "hook 0x00000042 down");
    EXPECT_EQ(next(), "WM_KEYDOWN A 0x00000042 0x00000001");
    EXPECT_EQ(next(), "WM_CHAR A 98");
}

TEST_F(Input, TheCursorTheFocusAndTheCaptureAreTheDesktops) {
    HWND a = peer.Window("A", 100, 100, 200, 100);
    peer.Window("X", 400, 100, 200, 100, "x");
    EXPECT_TRUE(SetCursorPos(250, 150));  // a move, which the window under it hears
    EXPECT_EQ(peer.NextOf({"WM_MOUSEMOVE"}), "WM_MOUSEMOVE A 0x00000000 150,50");
    POINT pt{};
    EXPECT_TRUE(GetCursorPos(&pt));
    EXPECT_EQ(pt.x, 250);
    EXPECT_EQ(pt.y, 150);
    SetCursorPos(5000, -7);  // kept on the screen
    EXPECT_TRUE(GetCursorPos(&pt));
    EXPECT_EQ(pt.x, 1023);
    EXPECT_EQ(pt.y, 0);

    EXPECT_EQ(WindowFromPoint(POINT{250, 150}), a);
    EXPECT_FALSE(WindowFromPoint(POINT{450, 150}));  // disabled
    EXPECT_FALSE(WindowFromPoint(POINT{5, 5}));

    // Another thread's focus and capture are not this thread's to see.
    peer.Ask("focus A", "focus ");
    peer.Ask("capture A", "capture ");
    EXPECT_FALSE(GetFocus());
    EXPECT_FALSE(GetCapture());
    EXPECT_FALSE(GetActiveWindow());
    EXPECT_EQ(GetForegroundWindow(), a);
}

TEST_F(Input, TheWheelTurnsForTheFocusWindow) {
    peer.Window("A", 100, 100, 200, 100);
    peer.Ask("focus A", "focus ");
    user.MoveTo(700, 500);
    user.Wheel(-WHEEL_DELTA);
    EXPECT_EQ(peer.NextOf({"WM_MOUSEWHEEL"}), "WM_MOUSEWHEEL A 0xff880000 700,500");
}

TEST_F(Input, TypedTextComesAsCharactersWithTheThreadsKeyState) {
    peer.Window("A", 100, 100, 200, 100);
    peer.Ask("focus A", "focus ");
    user.Type("Hi!");
    // Shift is down for the capitals, as GetKeyState tells the window.
    EXPECT_EQ(peer.NextOf({"WM_KEYDOWN A 0x00000048"}),
              "WM_KEYDOWN A 0x00000048 0x00000001 shift=1");
    EXPECT_EQ(peer.NextOf({"WM_CHAR"}), "WM_CHAR A 72");
    EXPECT_EQ(peer.NextOf({"WM_KEYDOWN A 0x00000049"}), "WM_KEYDOWN A 0x00000049 0x00000001");
    EXPECT_EQ(peer.NextOf({"WM_CHAR"}), "WM_CHAR A 105");
    EXPECT_EQ(peer.NextOf({"WM_CHAR"}), "WM_CHAR A 33");

    // The desktop's own state is the one at the moment of asking.
    user.KeyDown("Shift");
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    user.KeyUp("Shift");
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
}

TEST_F(Input, AClickOnADisabledWindowGoesNowhere) {
    peer.Window("A", 100, 100, 200, 100, "x");
    peer.Window("B", 400, 100, 200, 100);
    peer.Child("B", "C", 7, 10, 10, 50, 30, "x");

    EXPECT_FALSE(user.Click(200, 150));
    // A disabled control leaves the click to its window.
    EXPECT_EQ(user.Click(435, 125), FindWindowA("InputPeer", "B"));
    user.Click(500, 150);
    EXPECT_EQ(peer.NextOf({"WM_LBUTTON"}), "WM_LBUTTONDOWN B 0x00000001 35,25");
    EXPECT_EQ(peer.NextOf({"WM_LBUTTON"}), "WM_LBUTTONUP B 0x00000000 35,25");
    EXPECT_EQ(peer.NextOf({"WM_LBUTTON"}), "WM_LBUTTONDOWN B 0x00000001 100,50");
}

TEST_F(Input, CaptureKeepsTheMouseWithItsWindow) {
    peer.Window("A", 100, 100, 200, 100);
    peer.Window("B", 400, 300, 200, 100);
    EXPECT_EQ(peer.Ask("capture A", "capture "), "0x00000000");

    user.MoveTo(500, 350);  // over B
    user.Click(500, 350);
    auto next = [&] { return peer.NextOf({"WM_MOUSEMOVE", "WM_LBUTTON", "WM_CAPTURECHANGED"}); };
    EXPECT_EQ(next(), "WM_MOUSEMOVE A 0x00000000 400,250");
    EXPECT_EQ(next(), "WM_MOUSEMOVE A 0x00000000 400,250");
    EXPECT_EQ(next(), "WM_LBUTTONDOWN A 0x00000001 400,250");
    EXPECT_EQ(next(), "WM_LBUTTONUP A 0x00000000 400,250");

    peer.Command("release");
    EXPECT_EQ(next(), "WM_CAPTURECHANGED A 0x00000000");
    peer.Expect("released");
    user.MoveTo(510, 350);
    EXPECT_EQ(next(), "WM_MOUSEMOVE B 0x00000000 110,50");

    // A window disabled lets the capture go (WM_CANCELMODE).
    peer.Ask("capture B", "capture ");
    EXPECT_TRUE(IsWindowEnabled(FindWindowA("InputPeer", "B")));
    EnableWindow(FindWindowA("InputPeer", "B"), FALSE);
    EXPECT_EQ(next(), "WM_CAPTURECHANGED B 0x00000000");
    EXPECT_FALSE(user.Click(500, 350));  // the capture is gone, and disabled B takes nothing
}

TEST_F(Input, ADoubleClickArrivesAsOneOnlyWithCsDblclks) {
    peer.Window("A", 100, 100, 200, 100, "d");
    peer.Window("B", 400, 100, 200, 100);
    auto next = [&] { return peer.NextOf({"WM_LBUTTON"}); };

    user.DoubleClick(200, 150);
    EXPECT_EQ(next(), "WM_LBUTTONDOWN A 0x00000001 100,50");
    EXPECT_EQ(next(), "WM_LBUTTONUP A 0x00000000 100,50");
    EXPECT_EQ(next(), "WM_LBUTTONDBLCLK A 0x00000001 100,50");
    EXPECT_EQ(next(), "WM_LBUTTONUP A 0x00000000 100,50");

    user.DoubleClick(500, 150);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(next(), "WM_LBUTTONDOWN B 0x00000001 100,50");
        EXPECT_EQ(next(), "WM_LBUTTONUP B 0x00000000 100,50");
    }

    // Two presses farther apart than the double-click rectangle are two clicks.
    user.Click(200, 150);
    user.Click(210, 150);
    EXPECT_EQ(next(), "WM_LBUTTONDOWN A 0x00000001 100,50");
    EXPECT_EQ(next(), "WM_LBUTTONUP A 0x00000000 100,50");
    EXPECT_EQ(next(), "WM_LBUTTONDOWN A 0x00000001 110,50");
}

TEST_F(Input, FocusMessagesCarryTheOtherWindow) {
    peer.Window("A", 100, 100, 200, 100);  // shown, each is activated and takes the focus
    peer.Window("B", 400, 100, 200, 100);
    peer.Command("focus A");
    auto next = [&] { return peer.NextOf({"WM_SETFOCUS", "WM_KILLFOCUS"}); };
    EXPECT_EQ(next(), "WM_KILLFOCUS B A");
    EXPECT_EQ(next(), "WM_SETFOCUS A B");
    peer.Command("focus B");
    EXPECT_EQ(next(), "WM_KILLFOCUS A B");
    EXPECT_EQ(next(), "WM_SETFOCUS B A");

    // Across processes too: this process's window takes the focus from B.
    MessageRecorder recorder;
    HWND mine = CreateRecordingWindow(recorder, WS_POPUP);
    recorder.Only({WM_SETFOCUS});
    recorder.Clear();
    HWND b = FindWindowA("InputPeer", "B");
    EXPECT_EQ(SetFocus(mine), b);
    EXPECT_TRUE(recorder.Saw({{mine, WM_SETFOCUS, static_cast<WPARAM>(b.value), 0}}));
    EXPECT_EQ(GetFocus(), mine);
    EXPECT_EQ(next(), "WM_KILLFOCUS B " + Hex(mine.value));
    // Keys follow the focus.
    EXPECT_EQ(user.Key("Enter"), mine);
    DestroyWindow(mine);
}

// Keys typed at once after a click reach the window the click gave the focus to: the
// thread takes them after the press, and they go where its focus is then.
TEST_F(Input, KeysTypedRightAfterAClickGoWhereTheClickPutTheFocus) {
    peer.Window("P", 100, 100, 400, 200);
    peer.Child("P", "A", 1, 10, 10, 100, 40, "f");
    HWND b = peer.Child("P", "B", 2, 200, 10, 100, 40, "f");
    peer.Command("focus A");
    EXPECT_EQ(peer.NextOf({"WM_SETFOCUS"}), "WM_SETFOCUS A P");
    user.Click(b);
    user.Key("x");  // no waiting between: the click is not yet handled when it arrives
    EXPECT_EQ(peer.NextOf({"WM_SETFOCUS"}), "WM_SETFOCUS B A");
    EXPECT_EQ(peer.NextOf({"WM_KEYDOWN"}), "WM_KEYDOWN B 0x00000058 0x00000001");
}

TEST_F(Input, AClickActivatesAndRaisesItsWindowButNotOneThatTakesNoActivation) {
    HWND a = peer.Window("A", 100, 100, 300, 200);
    HWND b = peer.Window("B", 200, 150, 300, 200);  // on top, over part of A
    HWND n = peer.Window("N", 700, 100, 100, 100, "n");
    auto next = [&] { return peer.NextOf({"WM_ACTIVATE", "WM_MOUSEACTIVATE", "WM_LBUTTONDOWN"}); };
    // Shown, A and then B were activated; the popup that takes no activation was not.
    EXPECT_EQ(GetForegroundWindow(), b);

    user.Click(150, 120);  // A only
    EXPECT_EQ(next(), "WM_MOUSEACTIVATE A A");
    EXPECT_EQ(next(), "WM_ACTIVATE B 0 A");
    EXPECT_EQ(next(), "WM_ACTIVATE A 2 B");
    EXPECT_EQ(next(), "WM_LBUTTONDOWN A 0x00000001 50,20");
    EXPECT_EQ(GetForegroundWindow(), a);
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), n);  // the topmost popup stays above
    EXPECT_EQ(GetWindow(n, GW_HWNDNEXT), a);                // A is raised over B

    user.Click(450, 300);  // B only, now that A is on top
    EXPECT_EQ(next(), "WM_MOUSEACTIVATE B B");
    EXPECT_EQ(next(), "WM_ACTIVATE A 0 B");
    EXPECT_EQ(next(), "WM_ACTIVATE B 2 A");
    EXPECT_EQ(next(), "WM_LBUTTONDOWN B 0x00000001 250,150");

    // The popup that takes no activation gets its click and leaves activation and focus alone.
    user.Click(750, 150);
    EXPECT_EQ(next(), "WM_MOUSEACTIVATE N N");
    EXPECT_EQ(next(), "WM_LBUTTONDOWN N 0x00000001 50,50");
    EXPECT_EQ(GetForegroundWindow(), b);
    EXPECT_EQ(user.Key("Enter"), b);
}

TEST_F(Input, TransparentWindowsLetTheClickThroughToTheOneBelow) {
    peer.Window("B", 100, 100, 200, 100);
    peer.Window("T", 100, 100, 200, 100, "t");  // answers HTTRANSPARENT
    peer.Window("P", 100, 100, 200, 100, "p");  // WS_EX_TRANSPARENT
    user.Click(200, 150);
    EXPECT_EQ(peer.NextOf({"WM_LBUTTON"}), "WM_LBUTTONDOWN B 0x00000001 100,50");
    EXPECT_EQ(peer.NextOf({"WM_LBUTTON"}), "WM_LBUTTONUP B 0x00000000 100,50");
    // Passed on, a press keeps its place before the release behind it, however fast they come.
    for (int i = 0; i < 20; ++i) {
        user.Press();
        user.Release();
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(peer.NextOf({"WM_LBUTTON"}).substr(0, 16), "WM_LBUTTONDOWN B") << i;
        EXPECT_EQ(peer.NextOf({"WM_LBUTTON"}).substr(0, 14), "WM_LBUTTONUP B") << i;
    }
}

TEST_F(Input, TheMachinesDoubleClickRectangleDecides) {
    BootedMachine wide("mouse.double_click_width = 40\nmouse.double_click_ms = 900");
    InputPeer there;
    there.Window("A", 100, 100, 200, 100, "d");
    EXPECT_EQ(GetDoubleClickTime(), 900u);
    user.Click(200, 150);
    user.Click(215, 150);  // within 20 pixels of the first press
    EXPECT_EQ(there.NextOf({"WM_LBUTTONDBLCLK"}), "WM_LBUTTONDBLCLK A 0x00000001 115,50");
}

TEST_F(Input, TheFrameTakesClicksAsNonClientMessages) {
    // A caption of 19 pixels under a 3-pixel frame: the client area starts 22 down.
    peer.Window("C", 100, 100, 200, 100, "c");
    peer.Ask("mousehook", "mousehooked");
    user.Click(200, 110);
    // The cursor is asked for, and the mouse hook sees the message, before the window gets it.
    auto next = [&] {
        return peer.NextOf({"WM_SETCURSOR C 2 0x00000201", "mhook 0x000000a1", "WM_NCLBUTTONDOWN"});
    };
    EXPECT_EQ(next(), "WM_SETCURSOR C 2 0x00000201");
    EXPECT_EQ(next(), "mhook 0x000000a1 2 C");
    EXPECT_EQ(peer.NextOf({"WM_NCLBUTTON", "WM_LBUTTON"}), "WM_NCLBUTTONDOWN C 0x00000002 200,110");
    user.Click(200, 150);
    EXPECT_EQ(peer.NextOf({"WM_NCLBUTTON", "WM_LBUTTON"}), "WM_NCLBUTTONUP C 0x00000002 200,110");
    EXPECT_EQ(peer.NextOf({"WM_NCLBUTTON", "WM_LBUTTON"}), "WM_LBUTTONDOWN C 0x00000001 97,28");
}

TEST_F(Input, AHookFromAnotherProcessSeesTheRetrievalsOfInput) {
    HMODULE lib = LoadLibraryA("QwHookLib.dll");
    ASSERT_TRUE(lib);
    auto proc = reinterpret_cast<HOOKPROC>(GetProcAddress(lib, "QwRecordingHook"));
    ASSERT_TRUE(proc);
    peer.Window("A", 100, 100, 200, 100, "d");
    peer.Ask("load", "loaded");
    peer.Ask("focus A", "focus ");
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, proc, lib, peer.Tid());
    ASSERT_TRUE(hook);

    user.DoubleClick(200, 150);
    user.Key("Enter");
    peer.NextOf({"WM_KEYUP"});
    EXPECT_EQ(peer.Ask("track A", "track"), "ed");
    user.MoveTo(700, 500);  // off A
    peer.NextOf({"WM_MOUSELEAVE A"});
    EXPECT_EQ(peer.Ask("record", "record "),
              "0x200 0x201 0x202 0x203 0x202 0x100 0x102 0x101 0x2a3");
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
}

TEST_F(Input, TheTrayIconsCallbackHearsTheMouseOnItsIcon) {
    peer.Window("A", 100, 100, 200, 100);
    EXPECT_EQ(peer.Ask("tray A 1", "tray "), "1");
    RECT icon = desktop::taskbar::TrayIconRect(0);
    int x = (icon.left + icon.right) / 2, y = (icon.top + icon.bottom) / 2;

    EXPECT_EQ(user.Click(x, y), FindWindowA("InputPeer", "A"));
    user.Click(x, y, ScriptedUser::kRight);
    user.DoubleClick(x, y + 1);
    const char* expected[] = {"0x00000201", "0x00000202", "0x00000204", "0x00000205",
                              "0x00000201", "0x00000202", "0x00000203", "0x00000202"};
    for (const char* m : expected) {
        std::string line = peer.NextOf({"trayclick 1 0x00000201", "trayclick 1 0x00000202",
                                        "trayclick 1 0x00000203", "trayclick 1 0x00000204",
                                        "trayclick 1 0x00000205"});
        EXPECT_EQ(line, std::string("trayclick 1 ") + m);
    }
    // Beside the icons, the taskbar takes the click itself.
    EXPECT_FALSE(user.Click(10, y));
}

// Input takes its place in retrieval: after the posted messages, before paint.
TEST(InputOrder, PostedMessagesComeFirstThenInputThenPaint) {
    BootedMachine booted;
    ScriptedUser user;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "InputOrder";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "InputOrder", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100,
                                HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(hwnd);
    SetFocus(hwnd);
    PostMessageA(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(user.Key("a"), hwnd);
    PostMessageA(hwnd, WM_USER + 1, 0, 0);
    std::vector<UINT> taken;
    MSG msg;
    while (taken.size() < 5 && PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) {
        taken.push_back(msg.message);
        if (msg.message == WM_PAINT) ValidateRect(hwnd, nullptr);
    }
    EXPECT_EQ(taken, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_KEYDOWN, WM_KEYUP, WM_PAINT}));
    DestroyWindow(hwnd);
}

// A window shown is activated, unless it is shown without activation or never takes it.
TEST(Activation, ShowingActivatesUnlessAskedNotTo) {
    BootedMachine booted;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Activation";
    RegisterClassA(&wc);
    auto make = [](DWORD style, DWORD ex) {
        return CreateWindowExA(ex, "Activation", "", WS_POPUP | style, 0, 0, 50, 50, HWND(),
                               HMENU(), HINSTANCE(), nullptr);
    };
    HWND a = make(WS_VISIBLE, 0);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a);
    EXPECT_EQ(GetForegroundWindow(), a);

    HWND b = make(0, 0);
    ShowWindow(b, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(IsWindowVisible(b));
    HWND c = make(0, WS_EX_NOACTIVATE | WS_EX_TOPMOST);
    ShowWindow(c, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a);

    // BringWindowToTop raises a window within its band: the topmost popup stays above.
    EXPECT_TRUE(BringWindowToTop(a));
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), c);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), a);

    ShowWindow(b, SW_HIDE);
    ShowWindow(b, SW_SHOWNORMAL);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    for (HWND w : {a, b, c}) DestroyWindow(w);  // the machine's shutdown would ask them
}

}  // namespace
}  // namespace qw::test
