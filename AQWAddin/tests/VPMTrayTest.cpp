// The profile manager's stand-in VPMTray.exe driving the add-in from its command line, and
// its tray window telling the add-in that it arrived and left, on a booted machine with the
// resident manager running.
#include <gtest/gtest.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>
#include <winuser.h>

#include <sstream>
#include <string>

#include "AQWInstall.h"
#include "ResidentMachine.h"
#include "kernel/CodePage.h"
#include "kernel/WinPath.h"
#include "testsupport/ChildProcess.h"

namespace {

using aqwmain::test::ResidentMachine;

qw::test::RunResult Tray(const std::vector<std::string>& args) {
    return qw::test::Run("VPMTray.exe", args);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(VPMTray, SwitchesAProfileThroughTheAddinAndTheResidentManagerAppliesIt) {
    ResidentMachine m;
    ASSERT_TRUE(m.Start());
    qw::test::RunResult list = Tray({"list"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::vector<std::string> lines = Lines(list.out);
    ASSERT_EQ(int(lines.size()), m.Store().GetProfileCount());
    // "N<tab>name" with the store's number plus 1 and its name.
    int index = 0;
    AQW_PROFILE first{};
    ASSERT_TRUE(m.Store().EnumProfile(&index, &first));
    EXPECT_EQ(lines[0], std::to_string(first.Profile.usProfileID + 1) + "\t" +
                            qw::codepage::AnsiToUtf8(first.Name));

    index = 1;
    AQW_PROFILE other{};
    ASSERT_TRUE(m.Store().EnumProfile(&index, &other));
    if (other.Profile.usProfileID == m.ActiveID()) {
        index = 0;
        ASSERT_TRUE(m.Store().EnumProfile(&index, &other));
    }
    const std::string number = std::to_string(other.Profile.usProfileID + 1);
    m.HardwareSets();
    qw::test::RunResult set = Tray({"set", number, "1"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(set.out, "profile " + number + " active\n");
    EXPECT_EQ(m.ActiveID(), other.Profile.usProfileID);
    EXPECT_FALSE(m.HardwareSets().empty()) << "a full apply sets the hardware";

    qw::test::RunResult current = Tray({"current"});
    EXPECT_EQ(current.out, number + "\n");
    qw::test::RunResult name = Tray({"name", number});
    EXPECT_EQ(name.out, qw::codepage::AnsiToUtf8(other.Name) + "\n");
    EXPECT_EQ(Tray({"checkrun"}).out, "may run\n");
    EXPECT_EQ(Tray({"icon"}).out, AQW_INSTALL_FOLDER "\\AQWMain.exe\n");

    const int before = m.Store().GetProfileCount();
    qw::test::RunResult dup = Tray({"duplicate"});
    ASSERT_EQ(dup.exitCode, 0) << dup.err;
    EXPECT_EQ(m.Store().GetProfileCount(), before + 1);
}

TEST(VPMTray, AWrongKeyAndBadUsageAreReported) {
    ResidentMachine m;
    ASSERT_TRUE(m.Start());
    const USHORT active = m.ActiveID();
    qw::test::RunResult wrong = Tray({"--key", "{0000000000000000}", "set", "1", "0"});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.err, "VPMTray: SetCurrent failed: error 0x01000003\n");
    EXPECT_EQ(m.ActiveID(), active);
    EXPECT_EQ(Tray({"set", "70000", "0"}).err, "VPMTray: SetCurrent failed: error 0x01000003\n");
    EXPECT_EQ(m.ActiveID(), active);

    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    for (const Case& c : {Case{{"bogus"}, 2}, Case{{"name"}, 2}, Case{{"name", "x"}, 2},
                          Case{{"--key"}, 2}, Case{{"--help"}, 0}}) {
        qw::test::RunResult r = Tray(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0];
        EXPECT_NE((r.out + r.err).find("usage: VPMTray.exe"), std::string::npos) << c.args[0];
    }
}

TEST(VPMTray, TheTrayWindowTellsTheAddinItArrivedAndLeft) {
    ResidentMachine m;
    ASSERT_TRUE(m.Start());
    std::string line = "\"" + qw::paths::ToWindows(qw::test::BinDir() / "VPMTray.exe") + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &si, &pi));
    CloseHandle(pi.hThread);
    ASSERT_EQ(WaitForInputIdle(pi.hProcess, 10000), 0u);
    int present = 0;
    ASSERT_TRUE(m.Store().CheckVPMInstalled(&present));
    EXPECT_EQ(present, 1);

    HWND tray = FindWindowA("VPMTray Class", "VPMTray");
    ASSERT_TRUE(tray);
    PostMessageA(tray, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
    CloseHandle(pi.hProcess);
    ASSERT_TRUE(m.Store().CheckVPMInstalled(&present));
    EXPECT_EQ(present, 0);
    std::vector<std::string> said;
    for (const std::string& l : m.LogLines("events.log", "VPMTray.exe addin"))
        said.push_back(l.substr(l.find("addin ")));
    EXPECT_EQ(said, (std::vector<std::string>{"addin existence=1 result=0 error=0x00000000",
                                              "addin existence=0 result=0 error=0x00000000"}));
}

}  // namespace

namespace {

TEST(VPMTray, EveryOtherMethodFromTheCommandLine) {
    ResidentMachine m;
    ASSERT_TRUE(m.Start());
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out, err;
    } cases[] = {
        {{"title"}, 0, "Утилита ARVENTO Quellwatt\n", ""},
        {{"save", "3"}, 0, "saved\n", ""},
        {{"changes", "3", "1"}, 0, "0\n", ""},
        {{"valid", "3", "0"}, 0, "0\n", ""},
        {{"supports", "3"}, 0, "offered\n", ""},
        {{"supports", "1"}, 1, "", "VPMTray: ExtensionFunction failed: error 0x01000002\n"},
        {{"exists", "1"}, 0, "told\n", ""},
        {{"exists", "5"}, 1, "", "VPMTray: NotifyExistence failed: error 0x01000003\n"},
        {{"comment", "0"}, 1, "", "VPMTray: GetComment failed: error 0x01000003\n"},
    };
    for (const Case& c : cases) {
        qw::test::RunResult r = Tray(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0];
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_EQ(r.err, c.err) << c.args[0];
    }
}

}  // namespace
