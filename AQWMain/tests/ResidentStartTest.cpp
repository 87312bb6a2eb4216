// AQWMain.exe's start on a booted machine: which starts it refuses with a message,
// when it ends silently, and what a start that stays leaves in the machine.
#include <gtest/gtest.h>
#include <winuser.h>

#include <chrono>
#include <string>
#include <thread>

#include "AQWMessages.h"
#include "ResidentMachine.h"

namespace aqwmain::test {
namespace {

const std::string kCaption = "Утилита ARVENTO Quellwatt";
const std::string kNotSupported =
    "Утилита ARVENTO Quellwatt несовместима с данной версией Windows.";
const std::string kNoCommonModules =
    "Общие модули ARVENTO не загружены корректно. Утилитой ARVENTO Quellwatt пользоваться нельзя.";
const std::string kAlreadyRunning = "Утилита ARVENTO Quellwatt уже запущена.";

struct RefusedStart {
    const char* name;
    const char* settings;
    std::vector<std::string> setup;  // a quellwatt command run after install, or none
    const std::string* text;
    friend void PrintTo(const RefusedStart& c, std::ostream* os) { *os << c.name; }
};

class Refusal : public testing::TestWithParam<RefusedStart> {};

TEST_P(Refusal, ShowsItsMessageAndEnds) {
    const RefusedStart& c = GetParam();
    ResidentMachine m(c.settings);
    if (!c.setup.empty()) {
        ASSERT_EQ(m.Quellwatt(c.setup).exitCode, 0);
    }
    m.ExpectBoxes({*c.text});
    EXPECT_FALSE(m.Start());
    EXPECT_EQ(m.WaitForExit(), 0);
    EXPECT_EQ(m.Boxes(), std::vector<std::string>{kCaption + "|" + *c.text});
    EXPECT_EQ(
        m.LogLines("events.log", "box open ")[0].find("style=0x00000010") != std::string::npos,
        true);
    EXPECT_FALSE(FindWindowA(AQW_MAIN_CLASS, nullptr));
}

INSTANTIATE_TEST_SUITE_P(
    Starts, Refusal,
    testing::Values(
        RefusedStart{"Vista", "os.major = 6\nos.minor = 0\nos.build = 6000", {}, &kNotSupported},
        RefusedStart{
            "Windows95", "os.platform = windows\nos.major = 4\nos.minor = 0", {}, &kNotSupported},
        RefusedStart{"Windows98FirstEdition",
                     "os.platform = windows\nos.major = 4\nos.minor = 10\nos.service_pack = ",
                     {},
                     &kNotSupported},
        RefusedStart{"NoCommonModules",
                     "",
                     {"reg", "delete", "HKLM\\SOFTWARE\\ARVENTO\\Common Modules", "/f"},
                     &kNoCommonModules}),
    [](const testing::TestParamInfo<RefusedStart>& info) { return std::string(info.param.name); });

TEST(ResidentStart, ASecondStartShowsAlreadyRunningAndLeavesTheFirst) {
    ResidentMachine m;
    ASSERT_TRUE(m.Start());
    HWND first = m.Window();
    m.ExpectBoxes({kAlreadyRunning});
    EXPECT_EQ(m.RunAnother(), 0);
    EXPECT_EQ(m.Boxes(), std::vector<std::string>{kCaption + "|" + kAlreadyRunning});
    EXPECT_TRUE(m.Running());
    EXPECT_EQ(FindWindowA(AQW_MAIN_CLASS, AQW_MAIN_TITLE), first);
    EXPECT_EQ(m.Send(AQW_MSG_PROFILE_MANAGER, 3), 1);
}

// On a machine where the product ran before, the administrator's status is stored; a
// fresh installation's status 2 forces the first start.
TEST(ResidentStart, AnotherSchemeInForceEndsItSilentlyAndPutsTheEarlierJobsBack) {
    ResidentMachine m;
    ASSERT_TRUE(m.Store().SetUserStatus(0));
    ASSERT_EQ(m.Quellwatt({"powercfg", "/setactive", "1"}).exitCode, 0);
    m.PutTaskFile("LowExisting.job", "the user's own low-battery task");
    EXPECT_FALSE(m.Start());
    EXPECT_NE(m.WaitForExit(), -1);
    EXPECT_EQ(m.TaskFile("Low Battery Alarm Program.job"), "the user's own low-battery task");
    EXPECT_FALSE(m.TaskFileExists("LowExisting.job"));
    EXPECT_TRUE(m.Boxes().empty());
    EXPECT_NE(m.Quellwatt({"powercfg", "/list"}).out.find("1*\t"), std::string::npos);
}

TEST(ResidentStart, WithSwitchSItWaitsForTheProductsScheme) {
    ResidentMachine m;
    ASSERT_TRUE(m.Store().SetUserStatus(0));
    ASSERT_EQ(m.Quellwatt({"powercfg", "/setactive", "1"}).exitCode, 0);
    bool started = false;
    std::thread start([&] { started = m.Start("/S"); });
    // The wait allows ten seconds; the scheme comes back well within them.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(m.Quellwatt({"powercfg", "/setactive", "6"}).exitCode, 0);
    start.join();
    EXPECT_TRUE(started);
    EXPECT_TRUE(m.Running());
}

TEST(ResidentStart, WithSwitchSItGivesUpWhenTheSchemeNeverComes) {
    ResidentMachine m;
    ASSERT_TRUE(m.Store().SetUserStatus(0));
    ASSERT_EQ(m.Quellwatt({"powercfg", "/setactive", "1"}).exitCode, 0);
    EXPECT_FALSE(m.Start("/S"));
    EXPECT_NE(m.WaitForExit(), -1);
    EXPECT_TRUE(m.Boxes().empty());
    EXPECT_NE(m.Quellwatt({"powercfg", "/list"}).out.find("1*\t"), std::string::npos);
}

TEST(ResidentStart, AStoredUserStatusTwoForcesTheStartAndTheProductsScheme) {
    ResidentMachine m;
    ASSERT_EQ(m.Quellwatt({"powercfg", "/setactive", "1"}).exitCode, 0);
    ASSERT_TRUE(m.Store().SetUserStatus(2));
    EXPECT_TRUE(m.Start());
    EXPECT_NE(m.Quellwatt({"powercfg", "/list"}).out.find("6*\t"), std::string::npos);
    USHORT status = 9;
    EXPECT_TRUE(m.Store().CheckUserStatus(&status));
    EXPECT_EQ(status, 0);  // the administrator it really is
}

TEST(ResidentStart, ALimitedUserWhoMayNotChangeSettingsStartsNothing) {
    ResidentMachine m;
    ASSERT_EQ(m.Quellwatt({"machine", "set", "user.group", "users"}).exitCode, 0);
    int allowed = 1;
    ASSERT_TRUE(m.Store().CheckLimitedUserAQWCtrl(&allowed));
    ASSERT_EQ(allowed, 0);
    EXPECT_FALSE(m.Start());
    EXPECT_NE(m.WaitForExit(), -1);
    EXPECT_TRUE(m.Boxes().empty());
    EXPECT_FALSE(FindWindowA(AQW_MAIN_CLASS, nullptr));
}

TEST(ResidentStart, WithTheProfileManagerRunningItOnlyAnnouncesItself) {
    ResidentMachine m;
    m.StartProfileManager();
    std::string before = m.Quellwatt({"machine", "hardware"}).out;
    ASSERT_TRUE(m.Start());
    EXPECT_EQ(m.Notices(),
              std::vector<std::string>{"notice code=4 size=136 progid=AQWAddin.VPMCtrl"});
    int present = 0;
    EXPECT_TRUE(m.Store().CheckVPMInstalled(&present));
    EXPECT_EQ(present, 1);
    // No profile was applied: the hardware library was asked, never told.
    std::string calls = m.Quellwatt({"machine", "hardware"}).out;
    EXPECT_EQ(calls.find("Set"), std::string::npos) << calls;
}

TEST(ResidentStart, AStartThatStaysAppliesTheActiveProfileToTheScheme) {
    ResidentMachine m;
    ASSERT_TRUE(m.Start());
    EXPECT_EQ(m.ActiveID(), 1);
    int present = 1;
    EXPECT_TRUE(m.Store().CheckVPMInstalled(&present));
    EXPECT_EQ(present, 0);
    std::string scheme = m.Quellwatt({"powercfg", "/query", "6"}).out;
    EXPECT_NE(scheme.find("active: yes"), std::string::npos) << scheme;
    std::string calls = m.Quellwatt({"machine", "hardware"}).out;
    EXPECT_NE(calls.find("Set"), std::string::npos) << calls;
    EXPECT_EQ(m.Traces(), StartTraces()) << m.Machine().ReadFile("trace.log");
}

TEST(ResidentStart, OnWindows98SecondEditionItRunsWithoutTokensOrSessions) {
    ResidentMachine m(
        "os.platform = windows\nos.major = 4\nos.minor = 10\nos.build = 2222\n"
        "os.service_pack = A");
    ASSERT_TRUE(m.Store().EnableAutochange(TRUE));
    ASSERT_TRUE(m.Start());
    USHORT status = 0;
    EXPECT_TRUE(m.Store().CheckUserStatus(&status));
    EXPECT_EQ(status, 2);  // no token to show a group
    ASSERT_EQ(m.Quellwatt({"power", "battery"}).exitCode, 0);
    USHORT dc = 0;
    ASSERT_TRUE(m.Store().GetDCStandardID(&dc));
    EXPECT_EQ(m.ActiveID(), dc);
    EXPECT_TRUE(m.Running());
}

}  // namespace
}  // namespace aqwmain::test
