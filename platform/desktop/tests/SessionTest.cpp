// The logon session: WTSApi32.dll, `quellwatt console` and session-change notifications.
#include <errhandlingapi.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winerror.h>
#include <winuser.h>
#include <wtsapi32.h>

#include <fstream>
#include <sstream>
#include <string>

#include "BootedMachine.h"
#include "Peer.h"
#include "PrintHandles.h"
#include "kernel/Machine.h"

namespace qw::test {
namespace {

using ::testing::HasSubstr;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Sessions {
    PWTS_SESSION_INFOA info = nullptr;
    DWORD count = 0;
    ~Sessions() { WTSFreeMemory(info); }
};

TEST(Sessions, EnumerationFollowsTheMachineAndBadArgumentsFail) {
    TestMachine machine;
    Machine::Current().Set("logon.sessions", "3");
    HMODULE wts = LoadLibraryA("WTSApi32.dll");
    ASSERT_TRUE(wts);
    EXPECT_EQ(GetProcAddress(wts, "WTSEnumerateSessionsA"),
              reinterpret_cast<FARPROC>(&WTSEnumerateSessionsA));
    FreeLibrary(wts);
    Sessions s;
    ASSERT_TRUE(WTSEnumerateSessionsA(WTS_CURRENT_SERVER_HANDLE, 0, 1, &s.info, &s.count));
    ASSERT_EQ(s.count, 3u);
    EXPECT_EQ(s.info[0].SessionId, 0u);
    EXPECT_STREQ(s.info[0].pWinStationName, "Console");
    EXPECT_EQ(s.info[0].State, WTSActive);
    EXPECT_EQ(s.info[2].SessionId, 2u);
    EXPECT_EQ(s.info[2].State, WTSDisconnected);

    struct Case {
        HANDLE server;
        DWORD reserved, version;
        DWORD error;
    } cases[] = {
        {WTS_CURRENT_SERVER_HANDLE, 1, 1, ERROR_INVALID_PARAMETER},
        {WTS_CURRENT_SERVER_HANDLE, 0, 2, ERROR_INVALID_PARAMETER},
        {HANDLE(0x1234), 0, 1, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        Sessions bad;
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(WTSEnumerateSessionsA(c.server, c.reserved, c.version, &bad.info, &bad.count));
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST(Sessions, TheModuleIsMissingWhereTheMachineLacksIt) {
    TestMachine machine("modules.missing = WTSApi32.dll");
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(LoadLibraryA("wtsapi32.dll"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(Sessions, RegistrationFailsUntilTheSessionServiceIsUp) {
    TestMachine machine("logon.session_service = 0");
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "WtsEarly";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND hwnd = CreateWindowExA(0, "WtsEarly", "", WS_OVERLAPPED, 0, 0, 1, 1, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
    ASSERT_TRUE(hwnd);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(WTSRegisterSessionNotification(hwnd, NOTIFY_FOR_THIS_SESSION));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(RPC_S_INVALID_BINDING));
    Machine::Current().Set("logon.session_service", "1");
    EXPECT_TRUE(WTSRegisterSessionNotification(hwnd, NOTIFY_FOR_THIS_SESSION));
    EXPECT_TRUE(WTSUnRegisterSessionNotification(hwnd));
    DestroyWindow(hwnd);
}

HWND Handle(const std::string& text) {
    return HWND(static_cast<uint32_t>(std::stoul(text, nullptr, 0)));
}

TEST(Sessions, RegisteredWindowsOfOtherProgramsHearTheConsoleChange) {
    BootedMachine booted;
    Peer listener, other;
    HWND heard = Handle(listener.Ask("window Wts A", "hwnd "));
    HWND left = Handle(other.Ask("window Wts B", "hwnd "));
    EXPECT_EQ(listener.Ask("wts " + std::to_string(heard.value) + " 0", "wts "), "1 3735928559");
    EXPECT_EQ(other.Ask("wts " + std::to_string(left.value) + " 1", "wts "), "1 3735928559");
    EXPECT_EQ(other.Ask("unwts " + std::to_string(left.value), "unwts "), "1 3735928559");
    // Not the caller's window, and a flag Windows does not know.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(WTSRegisterSessionNotification(heard, NOTIFY_FOR_THIS_SESSION));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_FALSE(WTSRegisterSessionNotification(heard, 2));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    RunResult r = booted.Quellwatt({"console", "disconnect"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "console: disconnected (1 windows told)\n");  // the unregistered one is not
    EXPECT_EQ(listener.Expect("session "), "2 0");
    EXPECT_THAT(ReadFile(booted.Machine().Dir() / "machine.ini"), HasSubstr("disconnected"));
    EXPECT_THAT(ReadFile(booted.Machine().Dir() / "events.log"),
                HasSubstr("console state=disconnected session=0 told=1"));
    Sessions s;
    ASSERT_TRUE(WTSEnumerateSessionsA(WTS_CURRENT_SERVER_HANDLE, 0, 1, &s.info, &s.count));
    EXPECT_EQ(s.info[0].State, WTSDisconnected);

    r = booted.Quellwatt({"console", "connect"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(listener.Expect("session "), "1 0");
    EXPECT_EQ(booted.Quellwatt({"console", "sideways"}).exitCode, 2);
}

// The desktop keeps machine.ini and writes a change of the hardware behind its answer;
// the console's state goes through it, so the file never loses one for the other.
TEST(Sessions, TheConsoleStateIsWrittenByTheDesktopBesideAHardwareChangeItOwesTheFile) {
    BootedMachine booted;
    for (const char* step : {"disconnect", "connect", "disconnect"}) {
        RunResult r =
            booted.Quellwatt({"power", std::string(step) == "connect" ? "ac" : "battery"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        r = booted.Quellwatt({"console", step});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    EXPECT_THAT(ReadFile(booted.Machine().Dir() / "desktopd.log"),
                HasSubstr("set logon.console = disconnected"));
    ASSERT_EQ(booted.Quellwatt({"machine", "shutdown"}).exitCode, 0);
    const std::string ini = ReadFile(booted.Machine().Dir() / "machine.ini");
    EXPECT_THAT(ini, HasSubstr("ac = battery"));
    EXPECT_THAT(ini, HasSubstr("console = disconnected"));
}

TEST(Sessions, ShutdownEndsTheSessionOfEveryTopLevelWindowEvenARefusingOne) {
    BootedMachine booted;
    Peer willing, refusing;
    willing.Ask("window End A", "hwnd ");
    refusing.Ask("window End B", "hwnd ");
    refusing.Ask("refuse", "refusing");
    RunResult r = booted.Quellwatt({"machine", "shutdown"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "desktop stopped\n");
    for (Peer* p : {&willing, &refusing}) {
        p->Expect("queryend");
        EXPECT_EQ(p->Expect("endsession "), "1");
    }
    std::string events = ReadFile(booted.Machine().Dir() / "events.log");
    EXPECT_THAT(events, HasSubstr("endsession refused hwnd="));
    EXPECT_THAT(events, HasSubstr("class=End"));
    EXPECT_THAT(events, HasSubstr("endsession windows=2 refused=1"));
}

}  // namespace
}  // namespace qw::test
