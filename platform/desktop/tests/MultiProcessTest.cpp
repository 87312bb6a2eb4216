// The real desktopd with real programs: what one process does, another sees.
#include <errhandlingapi.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <winerror.h>
#include <winuser.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "BootedMachine.h"
#include "Peer.h"
#include "PrintHandles.h"

namespace qw::test {
namespace {

HWND Handle(const std::string& text) {
    return HWND(static_cast<uint32_t>(std::stoul(text, nullptr, 0)));
}

class Desktop : public ::testing::Test {
protected:
    BootedMachine booted;
};

TEST_F(Desktop, FindWindowFindsAnotherProcessesWindowByClassAndTitle) {
    Peer peer;
    HWND hwnd = Handle(peer.Ask("window PeerClass Peer_Title", "hwnd "));
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(FindWindowA("PeerClass", "Peer_Title"), hwnd);
    EXPECT_EQ(FindWindowA("peerclass", nullptr), hwnd);
    EXPECT_EQ(FindWindowA(nullptr, "PEER_TITLE"), hwnd);
    EXPECT_EQ(FindWindowW(u"PeerClass", u"Peer_Title"), hwnd);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(FindWindowA("PeerClass", "Other"));
    EXPECT_FALSE(FindWindowA("OtherClass", nullptr));
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);

    DWORD pid = 0;
    EXPECT_EQ(GetWindowThreadProcessId(hwnd, &pid), peer.Tid());
    EXPECT_EQ(pid, static_cast<DWORD>(peer.Pid()));
    char title[64] = {};
    EXPECT_EQ(GetWindowTextA(hwnd, title, sizeof title), 10);
    EXPECT_STREQ(title, "Peer_Title");
    char cls[64] = {};
    EXPECT_EQ(GetClassNameA(hwnd, cls, sizeof cls), 9);
    EXPECT_STREQ(cls, "PeerClass");
}

TEST_F(Desktop, RegisteredMessageHasTheSameNumberInThreeProcesses) {
    Peer first, second;
    UINT mine = RegisterWindowMessageA("WM_AQW_PROFILE_CHANGE");
    EXPECT_GE(mine, 0xC000u);
    EXPECT_LE(mine, 0xFFFFu);
    EXPECT_EQ(std::stoul(first.Ask("register WM_AQW_PROFILE_CHANGE", "atom "), nullptr, 0), mine);
    EXPECT_EQ(std::stoul(second.Ask("register wm_aqw_profile_change", "atom "), nullptr, 0), mine);
    EXPECT_NE(RegisterWindowMessageA("WM_AQW_PWR_STATUS"), mine);
}

TEST_F(Desktop, SendMessageAcrossProcessesReturnsTheReceiversResult) {
    Peer peer;
    HWND hwnd = Handle(peer.Ask("window PeerClass Peer", "hwnd "));
    EXPECT_EQ(SendMessageA(hwnd, WM_USER + 1, 40, 2), 42);

    // Text parameters are copied across both ways.
    EXPECT_TRUE(SetWindowTextA(hwnd, "Renamed"));
    char text[4] = {};
    EXPECT_EQ(SendMessageA(hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 3);
    EXPECT_STREQ(text, "Ren");
    EXPECT_EQ(FindWindowA("PeerClass", "Renamed"), hwnd);

    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeoutA(hwnd, WM_USER + 1, 1, 2, SMTO_NORMAL, 5000, &result));
    EXPECT_EQ(result, 3u);

    // A pointer the desktop does not copy is refused rather than sent raw.
    SetLastError(0xdeadbeef);
    MSG fake{};
    EXPECT_EQ(SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&fake)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

TEST_F(Desktop, ProgramsThatSendToEachOtherBothFinish) {
    Peer a, b;
    std::string ha = a.Ask("window PeerA A", "hwnd ");
    std::string hb = b.Ask("window PeerB B", "hwnd ");
    // A waits for B, and B asks A back while A is waiting.
    EXPECT_EQ(a.Ask("send " + hb + " 0x403 " + ha + " 0", "sent "), "16 3735928559");
    // Both at the same moment, again and again.
    for (int round = 0; round < 20; ++round) {
        a.Command("send " + hb + " 0x403 " + ha + " 0");
        b.Command("send " + ha + " 0x403 " + hb + " 0");
        EXPECT_EQ(a.Expect("sent "), "16 3735928559");
        EXPECT_EQ(b.Expect("sent "), "16 3735928559");
    }
}

TEST_F(Desktop, KilledProgramsWindowsVanishAndASendWaitingOnItReturnsZero) {
    Peer hung, sender;
    std::string victim = hung.Ask("window HungClass Hung", "hwnd ");
    sender.Command("send " + victim + " 0x402 0 0");  // the window never answers
    EXPECT_TRUE(FindWindowA("HungClass", "Hung"));
    hung.Kill();
    EXPECT_EQ(sender.Expect("sent "), "0 1400");
    EXPECT_FALSE(FindWindowA("HungClass", nullptr));
    EXPECT_FALSE(IsWindow(Handle(victim)));
    RunResult list = booted.Quellwatt({"windows"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out.find("HungClass"), std::string::npos) << list.out;
}

TEST(DesktopEnd, AProgramWhoseDesktopStopsLosesItsWindowsAndEndsItsLoop) {
    auto booted = std::make_unique<BootedMachine>();
    Peer peer;
    HWND hwnd = Handle(peer.Ask("window PeerClass Peer", "hwnd "));
    EXPECT_TRUE(IsWindow(hwnd));
    booted.reset();             // machine shutdown
    EXPECT_EQ(peer.Wait(), 0);  // its GetMessage loop saw WM_QUIT
}

TEST_F(Desktop, PostedMessagesArriveInOrderAtAnotherProcess) {
    Peer peer;
    HWND hwnd = Handle(peer.Ask("window PeerClass Peer", "hwnd "));
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(PostMessageA(hwnd, WM_USER + 5, 0, 0));
    EXPECT_EQ(SendMessageA(hwnd, WM_USER + 4, 0, 0) <= 1000, true);
    ASSERT_TRUE(PostMessageA(hwnd, WM_USER + 6, 0, 0));
    EXPECT_EQ(peer.Expect("count "), "1000");
    // Posting a pointer is refused outright.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(PostMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MESSAGE_SYNC_ONLY));
}

LRESULT askedBack = -1;
bool asked = false;

// Posts WM_USER+8 to the window in wParam, then sends it WM_USER+7, which answers
// 1 when the posted message already waits in its queue.
LRESULT CALLBACK PostThenSend(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_USER + 20) return DefWindowProcA(hwnd, msg, wp, lp);
    HWND other(static_cast<uint32_t>(wp));
    PostMessageA(other, WM_USER + 8, 0, 0);
    askedBack = SendMessageA(other, WM_USER + 7, 0, 0);
    asked = true;
    PostMessageA(hwnd, WM_NULL, 0, 0);  // GetMessage returns for posted messages only
    return 0;
}

TEST_F(Desktop, WhatWasPostedBeforeASendIsQueuedWhenTheSendArrives) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PostThenSend;
    wc.lpszClassName = "Asker";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND mine = CreateWindowExA(0, "Asker", "", WS_OVERLAPPED, 0, 0, 1, 1, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
    Peer peer;
    std::string theirs = peer.Ask("window PeerClass Peer", "hwnd ");
    const std::string me = qw::Hex(mine);
    // The peer waits in its own send to us, where it takes sent messages only: the
    // message posted to it must be in its queue when our send reaches it.
    for (int round = 0; round < 20; ++round) {
        asked = false;
        peer.Command("send " + std::string(me) + " 0x414 " + theirs + " 0");
        MSG msg;
        while (!asked && GetMessageA(&msg, HWND(), 0, 0) > 0) DispatchMessageA(&msg);
        EXPECT_EQ(askedBack, 1) << "round " << round;
        EXPECT_EQ(peer.Expect("sent "), "0 3735928559");
    }
}

TEST_F(Desktop, TimerOfAnotherProgramFiresAfterItsPeriod) {
    Peer peer;
    std::string hwnd = peer.Ask("window PeerClass Peer", "hwnd ");
    peer.Command("timer " + hwnd + " 7 100");
    std::string fired = peer.Expect("timer 7 ");
    EXPECT_GE(std::stoi(fired), 100);
}

TEST_F(Desktop, AForegroundHookHearsOfAnotherProgramComingToTheFront) {
    Peer watcher, program;
    std::string own = watcher.Ask("window WatchClass Watch", "hwnd ");
    EXPECT_EQ(watcher.Ask("hook", "hook"), "ed");
    std::string front = program.Ask("window FrontClass Front", "hwnd ");
    EXPECT_EQ(program.Ask("foreground " + front, "set "), "1");
    EXPECT_EQ(watcher.Expect("foreground "), front);
    EXPECT_EQ(GetForegroundWindow(), Handle(front));

    RunResult shown = booted.Quellwatt({"foreground"});
    EXPECT_EQ(shown.out, front + "  " + std::to_string(program.Pid()) + "  FrontClass  Front\n");
    RunResult set = booted.Quellwatt({"--json", "foreground", "WatchClass"});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_NE(set.out.find("\"hwnd\":\"" + own + "\""), std::string::npos) << set.out;
    EXPECT_EQ(watcher.Expect("foreground "), own);

    // The foreground window goes with its program.
    EXPECT_EQ(program.Ask("foreground " + front, "set "), "1");
    EXPECT_EQ(watcher.Expect("foreground "), front);
    program.Kill();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (IsWindow(Handle(front)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(GetForegroundWindow());
}

TEST_F(Desktop, APersonSeesAndClicksTheIconOfAnotherProgram) {
    Peer program;
    std::string hwnd = program.Ask("window AQWMainClass AQWMainWnd", "hwnd ");
    EXPECT_EQ(program.Ask("tray " + hwnd + " 1 Quellwatt", "tray "), "1");
    RunResult list = booted.Quellwatt({"tray"});
    EXPECT_EQ(list.out, hwnd + "  1  " + std::to_string(program.Pid()) + "  Quellwatt\n");
    RunResult click = booted.Quellwatt({"tray", "click", "AQWMainClass", "1", "right"});
    EXPECT_EQ(click.exitCode, 0) << click.err;
    EXPECT_EQ(program.Expect("trayclick "), "1 0x00000204");
    EXPECT_EQ(program.Expect("trayclick "), "1 0x00000205");
    RunResult none = booted.Quellwatt({"tray", "click", "AQWMainClass", "2"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(booted.Quellwatt({"tray", "click", "AQWMainClass", "1", "middle"}).exitCode, 2);
    EXPECT_EQ(booted.Quellwatt({"tray", "restart"}).exitCode, 0);
    EXPECT_EQ(booted.Quellwatt({"--json", "tray"}).out, "[]\n");
}

TEST_F(Desktop, CommandLineListsPostsAndSends) {
    Peer peer;
    std::string hwnd = peer.Ask("window AQWMainClass AQWMainWnd", "hwnd ");
    RunResult list = booted.Quellwatt({"windows"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    size_t row = list.out.find("\n" + hwnd + " ");
    ASSERT_NE(row, std::string::npos) << list.out;
    std::string line = list.out.substr(row + 1, list.out.find('\n', row + 1) - row - 1);
    EXPECT_THAT(line, ::testing::MatchesRegex(hwnd + " +" + std::to_string(peer.Pid()) +
                                              " +no +AQWMainClass +AQWMainWnd"));
    RunResult json = booted.Quellwatt({"--json", "windows"});
    EXPECT_NE(json.out.find("{\"hwnd\":\"" + hwnd + "\",\"pid\":" + std::to_string(peer.Pid())),
              std::string::npos)
        << json.out;
    EXPECT_NE(
        json.out.find("\"class\":\"AQWMainClass\",\"title\":\"AQWMainWnd\",\"visible\":false"),
        std::string::npos)
        << json.out;

    RunResult sent = booted.Quellwatt({"send", "AQWMainClass:AQWMainWnd", "0x401", "40", "2"});
    EXPECT_EQ(sent.exitCode, 0) << sent.err;
    EXPECT_EQ(sent.out, "42\n");
    EXPECT_EQ(booted.Quellwatt({"send", "AQWMainClass", "WM_GETTEXTLENGTH", "0", "0"}).out, "10\n");

    // A registered name is registered through the desktop: the number the program knows.
    UINT registered = static_cast<UINT>(
        std::stoul(peer.Ask("register WM_AQW_PROFILE_CHANGE", "atom "), nullptr, 0));
    RunResult posted =
        booted.Quellwatt({"--json", "post", "AQWMainClass", "WM_AQW_PROFILE_CHANGE", "3", "0"});
    EXPECT_EQ(posted.exitCode, 0) << posted.err;
    EXPECT_NE(posted.out.find("\"message\":" + std::to_string(registered)), std::string::npos)
        << posted.out;

    RunResult missing = booted.Quellwatt({"send", "NoSuchClass", "WM_NULL", "0", "0"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("no window NoSuchClass"), std::string::npos) << missing.err;
    EXPECT_EQ(booted.Quellwatt({"send", "AQWMainClass", "WM_SETTEXT", "0", "5"}).exitCode, 1);
    EXPECT_EQ(booted.Quellwatt({"post", "AQWMainClass", "WM_NULL", "zero", "0"}).exitCode, 2);
    EXPECT_EQ(booted.Quellwatt({"post", "AQWMainClass"}).exitCode, 2);
}

}  // namespace
}  // namespace qw::test
