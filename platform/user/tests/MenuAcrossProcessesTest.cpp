// A popup menu of another program on the running machine: input posted to its
// window from this process chooses an item, `quellwatt ui menu` chooses one by id or
// text, and hooks placed on the program's thread from here see the menu's messages
// from inside that program.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winuser.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "BootedMachine.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Screenshot.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

constexpr WPARAM kDown = 0x28, kRight = 0x27, kReturn = 0x0D, kEscape = 0x1B;

class MenuHost {
public:
    MenuHost() : child_((BinDir().parent_path() / "tests" / "menu_host").string()) {
        std::istringstream ready(Expect("ready "));
        long pid = 0;
        std::string owner;
        ready >> pid >> tid_ >> owner;
        owner_ = HWND(static_cast<uint32_t>(std::stoul(owner, nullptr, 16)));
    }
    std::string Expect(const std::string& prefix) {
        for (;;) {
            std::string line = child_.ReadLine();
            if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
        }
    }
    // Opens the menu and waits until it is drawn whole; its first window.
    HWND Track(const std::string& at = "") {
        child_.WriteLine(at.empty() ? "track" : "track " + at);
        Expect("painted");
        HWND menu = FindWindowA("#32768", nullptr);
        EXPECT_TRUE(menu);
        return menu;
    }
    unsigned Tid() const { return tid_; }
    HWND Owner() const { return owner_; }

private:
    LineChild child_;
    unsigned tid_ = 0;
    HWND owner_{};
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class MenuAcrossProcesses : public ::testing::Test {
protected:
    BootedMachine booted;
    MenuHost host;
};

TEST_F(MenuAcrossProcesses, HooksPlacedFromAnotherProcessSeeTheMenuInsideItsProgram) {
    HMODULE lib = LoadLibraryA("QwMenuHookLib.dll");
    ASSERT_TRUE(lib);
    auto callWndProc = reinterpret_cast<HOOKPROC>(GetProcAddress(lib, "QwMenuCallWndProc"));
    auto getMessage = reinterpret_cast<HOOKPROC>(GetProcAddress(lib, "QwMenuGetMessage"));
    ASSERT_TRUE(callWndProc && getMessage);
    HHOOK sent = SetWindowsHookExA(WH_CALLWNDPROC, callWndProc, lib, host.Tid());
    HHOOK retrieved = SetWindowsHookExA(WH_GETMESSAGE, getMessage, lib, host.Tid());
    ASSERT_TRUE(sent && retrieved) << GetLastError();
    // Through the desktop after the hooks: the program has them from here on.
    ASSERT_TRUE(PostMessageA(host.Owner(), WM_USER + 5, 0, 0));
    ASSERT_EQ(SendMessageA(host.Owner(), WM_USER + 1, 0, 0), 5);

    HWND menu = host.Track();
    for (WPARAM key : {kDown, kDown, kDown, kRight, kDown, kReturn})
        ASSERT_TRUE(PostMessageA(menu, WM_KEYDOWN, key, 0));
    EXPECT_EQ(host.Expect("chosen "), "312");
    EXPECT_TRUE(UnhookWindowsHookEx(sent));
    EXPECT_TRUE(UnhookWindowsHookEx(retrieved));

    EXPECT_EQ(
        Lines(booted.Machine().ReadFile("menuhook.log")),
        (std::vector<std::string>{
            "getmessage 0x100 0x28",
            "callwndproc menuselect 301 0x180 0",  // MF_HILITE | MF_OWNERDRAW
            "getmessage 0x100 0x28",
            "callwndproc menuselect 302 0x188 1",  // and MF_CHECKED
            "getmessage 0x100 0x28",
            "callwndproc menuselect 2 0x190 2",  // the submenu: its position, MF_POPUP
            "getmessage 0x100 0x27",
            "callwndproc menuselect 311 0x80 0",  // Right opened it at its first item
            "getmessage 0x100 0x28", "callwndproc menuselect 312 0x80 1", "getmessage 0x100 0xd",
            "callwndproc menuselect 0 0xffff -1",  // closed
        }));
}

TEST_F(MenuAcrossProcesses, QuellwattChoosesAnItemByIdOrTextWithTheMouse) {
    struct Case {
        std::vector<std::string> args;
        const char* chosen;
    };
    const std::vector<Case> cases = {
        {{"ui", "menu", "--id", "302"}, "302"},
        {{"ui", "menu", "--text", "Plain"}, "303"},
        {{"ui", "menu", "--text", "Beta"}, "312"},  // in the submenu
        {{"ui", "menu", "--id", "311"}, "311"},
    };
    for (const Case& c : cases) {
        host.Track();
        RunResult r = booted.Quellwatt(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.back() << ": " << r.err;
        EXPECT_EQ(host.Expect("chosen "), c.chosen) << c.args.back();
    }
}

TEST_F(MenuAcrossProcesses, QuellwattRefusesAnItemTheMenuLacksAndNoMenu) {
    RunResult none = booted.Quellwatt({"ui", "menu", "--id", "302"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("no menu is open"), std::string::npos) << none.err;

    HWND menu = host.Track();
    RunResult missing = booted.Quellwatt({"ui", "menu", "--text", "Nothing"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("the open menu has no item --text Nothing"), std::string::npos)
        << missing.err;
    EXPECT_EQ(booted.Quellwatt({"ui", "menu", "--id", "x"}).exitCode, 2);
    // The menu stayed open; Escape ends it without a choice.
    ASSERT_TRUE(PostMessageA(menu, WM_KEYDOWN, kEscape, 0));
    EXPECT_EQ(host.Expect("chosen "), "0");
}

// The taskbar stands above the windows, but a menu that opens over it shows above it.
TEST_F(MenuAcrossProcesses, AMenuOpenedAtTheFootOfTheScreenShowsOverTheTaskbar) {
    HWND menu = host.Track("200 760");
    ASSERT_TRUE(menu);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(menu, &r));
    ASSERT_GT(r.bottom, 738);  // it reaches into the taskbar's band
    Screenshot shot = Screenshot::Take();
    shot.Keep("menu-over-taskbar");
    // The frame's outer edge on the left, a row inside the taskbar's band.
    int y = std::max<int>(740, r.bottom - 8);
    EXPECT_EQ(shot.Pixel(r.left + 1, y), Screenshot::Take(menu).Pixel(1, y - r.top));
    EXPECT_NE(shot.Pixel(r.left + 1, y), 0x245EDCu);  // not the taskbar's blue
    ASSERT_TRUE(PostMessageA(menu, WM_KEYDOWN, kEscape, 0));
    EXPECT_EQ(host.Expect("chosen "), "0");
}

}  // namespace
}  // namespace qw::test
