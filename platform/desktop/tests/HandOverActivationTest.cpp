// When the active window goes out of sight — hidden, minimized or destroyed — the
// activation and the focus go on to its owner or the next window in z-order that can
// take them, in this process or another.
#include <gtest/gtest.h>
#include <winuser.h>

#include "BootedMachine.h"
#include "InputPeer.h"
#include "PrintHandles.h"
#include "kernel/Hex.h"

namespace qw::test {
namespace {

class HandOver : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "HandOver";
        RegisterClassA(&wc);
    }
    // Shown, each is activated and takes the focus.
    HWND Make(DWORD exStyle = 0, HWND owner = HWND(), DWORD style = 0) {
        return CreateWindowExA(exStyle, "HandOver", "", WS_POPUP | WS_VISIBLE | style, 0, 0, 50, 50,
                               owner, HMENU(), HINSTANCE(), nullptr);
    }
    BootedMachine booted;
};

TEST_F(HandOver, TheNextWindowInZOrderThatCanTakeItIsActivated) {
    HWND a = Make();
    HWND b = Make();
    HWND off = Make(0, HWND(), WS_DISABLED);
    HWND tool = Make(WS_EX_TOOLWINDOW);
    HWND c = Make();
    // z-order from the top: c, tool, off, b, a; only c took activation last.
    ASSERT_EQ(GetActiveWindow(), c);
    struct Step {
        const char* what;
        HWND gone;
        int how;  // what ShowWindow is told; -1: destroyed
        HWND active;
    } steps[] = {
        {"hidden: the tool and disabled windows are passed over", c, SW_HIDE, b},
        {"minimized", b, SW_MINIMIZE, a},
        {"destroyed, with nothing left that can take it", a, -1, HWND()},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.how < 0)
            DestroyWindow(s.gone);
        else
            ShowWindow(s.gone, s.how);
        EXPECT_EQ(GetActiveWindow(), s.active);
        EXPECT_EQ(GetFocus(), s.active);
    }
    // Hiding a window that is not active leaves activation alone.
    ShowWindow(b, SW_RESTORE);
    SetActiveWindow(b);
    EXPECT_EQ(GetActiveWindow(), b);
    ShowWindow(tool, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), b);
    for (HWND w : {b, off, tool, c}) DestroyWindow(w);
}

TEST_F(HandOver, AnOwnedWindowHandsItBackToItsOwner) {
    HWND owner = Make();
    HWND other = Make();  // above the owner in z-order
    HWND owned = Make(0, owner);
    EXPECT_EQ(GetActiveWindow(), owned);
    DestroyWindow(owned);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), owner);
    for (HWND w : {owner, other}) DestroyWindow(w);
}

TEST_F(HandOver, AWindowOfAnotherProcessHearsItIsActiveAndTakesTheFocus) {
    InputPeer peer;
    HWND p = peer.Window("P", 100, 100, 200, 100);
    HWND mine = Make();
    EXPECT_EQ(GetForegroundWindow(), mine);
    auto next = [&] { return peer.NextOf({"WM_ACTIVATE P", "WM_SETFOCUS P"}); };
    EXPECT_EQ(next(), "WM_ACTIVATE P 0 " + Hex(mine.value));

    ShowWindow(mine, SW_HIDE);
    EXPECT_EQ(next(), "WM_ACTIVATE P 1 " + Hex(mine.value));
    EXPECT_EQ(next(), "WM_SETFOCUS P " + Hex(mine.value));
    EXPECT_EQ(GetForegroundWindow(), p);
    EXPECT_EQ(GetActiveWindow(), HWND());  // P is not this thread's
    DestroyWindow(mine);
}

}  // namespace
}  // namespace qw::test
