#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "HardwareRecord.h"
#include "InstalledMachine.h"
#include "System.h"

namespace aqwmain::test {
namespace {

using Traced = std::vector<std::string>;

USHORT StoredUserStatus() {
    USHORT status = 99;
    EXPECT_NE(CRegistry().CheckUserStatus(&status), 0);
    return status;
}

AQW_SYSTEM_INFO StoredSystemInfo() {
    AQW_SYSTEM_INFO info{};
    EXPECT_NE(CRegistry().GetASystemInfo(&info), 0);
    return info;
}

TEST(SystemState, OnAFreshNotebookTheProductsNewSchemeBecomesActive) {
    InstalledMachine notebook({}, InstalledMachine::kStoreOnly);
    ASSERT_NE(CRegistry().SetUserStatus(0), 0);  // no force: the new scheme is reason enough
    InstalledMachine::Put(notebook.Tasks(), {{kLowJob, "L"}, {kCriticalJob, "C"}});
    const int before = notebook.ActiveScheme();
    CSystem system;
    ASSERT_EQ(system.InitSystem(), 1);

    EXPECT_NE(system.m_usArventoSchemeID, before);
    EXPECT_EQ(system.m_usArventoSchemeID, notebook.OwnScheme());
    EXPECT_EQ(notebook.ActiveScheme(), system.m_usArventoSchemeID);
    EXPECT_EQ(StoredUserStatus(), 0);
    // The tasks that were there before the product are kept aside.
    EXPECT_EQ(InstalledMachine::Present(notebook.Tasks()),
              (Files{{"LowExisting.job", "L"}, {"CriticalExisting.job", "C"}}));
    // The default notebook: on mains, 78 %, drains of 500 and 50 mA.
    EXPECT_EQ(system.m_ulPowerSource, POWER_SOURCE_MAINS);
    EXPECT_EQ(system.m_usBatteryCharge, 78);
    EXPECT_EQ(system.m_nStandbyHoldTime, 360);
    EXPECT_EQ(system.m_nHibernateHoldTime, 4020);
    EXPECT_TRUE(notebook.Traces().empty());
}

// The machine description stored for the other deliverables: software fields from what
// Windows allows, hardware fields from the hardware library, the media-center flag.
struct InfoCase {
    const char* name;
    const char* settings;
    AQW_SYSTEM_INFO info;
};

void PrintTo(const InfoCase& c, std::ostream* os) {
    *os << c.name;
}

class SystemInformation : public ::testing::TestWithParam<InfoCase> {};

TEST_P(SystemInformation, IsComposedAndStored) {
    InstalledMachine notebook(GetParam().settings);
    CSystem system;
    ASSERT_EQ(system.InitSystem(), 1);
    const AQW_SYSTEM_INFO stored = StoredSystemInfo();
    const AQW_SYSTEM_INFO& want = GetParam().info;
    EXPECT_EQ(stored.usCpuType, want.usCpuType);
    EXPECT_EQ(stored.usCpuSpeedMaxLevel, want.usCpuSpeedMaxLevel);
    EXPECT_EQ(stored.usCpuDynamicLowRange, want.usCpuDynamicLowRange);
    EXPECT_EQ(stored.usCoolingType, want.usCoolingType);
    EXPECT_EQ(stored.usEnergyStar, want.usEnergyStar);
    EXPECT_EQ(stored.ulMediaCenter, want.ulMediaCenter);
    EXPECT_EQ(stored.ulSleepButtonPresent, want.ulSleepButtonPresent);
    EXPECT_EQ(stored.ulStandbyAllowed, want.ulStandbyAllowed);
    EXPECT_EQ(stored.ulHibernateAllowed, want.ulHibernateAllowed);
}

INSTANTIATE_TEST_SUITE_P(
    Notebooks, SystemInformation,
    ::testing::Values(InfoCase{"Default", "", {17, 8, 4, 3, 1, 0, 1, 1, 1}},
                      InfoCase{"MediaCenterTwoCoolingMethods",
                               "os.media_center = 1\ncooling.types = 2\ncooling.energy_star = 0",
                               {17, 8, 4, 2, 0, 1, 1, 1, 1}},
                      InfoCase{"KindThreeWithoutSleepButtonOrHibernation",
                               "processor.kind = 3\nprocessor.levels = 4\nprocessor.level = 4\n"
                               "power.sleep_button = 0\npower.s4 = 0",
                               {17, 4, 2, 3, 1, 0, 0, 1, 0}},
                      InfoCase{"NoProcessorControl",
                               "processor.kind = 0\nprocessor.speed_step = 0",
                               {0, 8, 0, 3, 1, 0, 1, 1, 1}},
                      InfoCase{"SpeedStepOffWithoutStandby",
                               "processor.speed_step = 0\npower.s3 = 0",
                               {256, 8, 4, 3, 1, 0, 1, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

struct StatusCase {
    const char* group;
    USHORT status;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.group;
}

class UserStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(UserStatus, FollowsTheGroupsOfTheProcessToken) {
    InstalledMachine notebook(std::string("user.group = ") + GetParam().group,
                              InstalledMachine::kStoreOnly);
    CSystem system;
    ASSERT_EQ(system.InitSystem(), 1);
    EXPECT_EQ(StoredUserStatus(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Groups, UserStatus,
                         ::testing::Values(StatusCase{"administrators", 0},
                                           StatusCase{"power users", 1}),
                         [](const auto& info) { return std::to_string(info.param.status); });

TEST(SystemState, OnWindows98WithoutTokensTheUserIsNeitherAdministratorNorPowerUser) {
    InstalledMachine notebook(
        "os.platform = windows\nos.major = 4\nos.minor = 10\nos.build = 2222\n"
        "os.service_pack = A",
        InstalledMachine::kStoreOnly);
    CSystem system;
    ASSERT_EQ(system.InitSystem(), 1);
    EXPECT_EQ(StoredUserStatus(), 2);
    EXPECT_EQ(notebook.Traces(), Traced{"AQWMain/System.cpp 7"});  // no process token there
}

// A limited user on a machine that an administrator set up.
const std::vector<std::string> kBecomeLimited = {"machine", "set", "user.group", "users"};

TEST(SystemState, AUserWhoMayChangeNothingStartsNothingAndSaysNothing) {
    InstalledMachine notebook({}, InstalledMachine::kInstalled, {kBecomeLimited});
    InstalledMachine::Put(notebook.Tasks(), {{kLowJob, "L"}});
    CSystem system;
    EXPECT_EQ(system.InitSystem(), 0);
    EXPECT_TRUE(notebook.Traces().empty());
    EXPECT_EQ(notebook.ActiveScheme(), 1);
    EXPECT_EQ(InstalledMachine::Present(notebook.Tasks()), (Files{{kLowJob, "L"}}));
    EXPECT_EQ(StoredUserStatus(), 2);
}

TEST(SystemState, ALimitedUserWhomTheStoreLetsChangeSettingsRunsOnTheActiveScheme) {
    InstalledMachine notebook({}, InstalledMachine::kInstalled,
                              {{"reg", "add", "HKLM\\SOFTWARE\\ARVENTO\\Quellwatt", "/v",
                                "LimitedUserCtrl", "/t", "REG_DWORD", "/d", "1", "/f"},
                               {"powercfg", "/setactive", "6"},
                               kBecomeLimited});
    InstalledMachine::Put(notebook.Tasks(), {{kLowJob, "L"}});
    CSystem system;
    ASSERT_EQ(system.InitSystem(), 1);
    EXPECT_EQ(system.m_usArventoSchemeID, 6);
    EXPECT_EQ(notebook.ActiveScheme(), 6);
    EXPECT_EQ(StoredUserStatus(), 2);
    // Status 2 moves no task file.
    EXPECT_EQ(InstalledMachine::Present(notebook.Tasks()), (Files{{kLowJob, "L"}}));
    EXPECT_TRUE(notebook.Traces().empty());
}

TEST(SystemState, AnotherActiveSchemeEndsTheStartAndPutsBackTheTasksThatWereThere) {
    InstalledMachine notebook;  // its scheme exists, Windows' scheme 1 is active
    ASSERT_NE(CRegistry().SetUserStatus(0), 0);
    InstalledMachine::Put(
        notebook.Tasks(),
        {{kLowJob, "mine"}, {"LowExisting.job", "theirs"}, {"CriticalExisting.job", "theirs too"}});
    CSystem system;
    EXPECT_EQ(system.InitSystem(), 0);
    EXPECT_EQ(InstalledMachine::Present(notebook.Tasks()),
              (Files{{kLowJob, "theirs"}, {kCriticalJob, "theirs too"}}));
    EXPECT_EQ(notebook.ActiveScheme(), 1);
    EXPECT_EQ(notebook.Traces(), Traced{"AQWMain/System.cpp 3"});
}

TEST(SystemState, TheSchemeGateLetsThroughTheProductsSchemeAndForcedStarts) {
    InstalledMachine notebook;
    const struct {
        const char* name;
        std::function<void()> prepare;
        DWORD wait;
        int result;
        int active;
        Traced traced;
    } cases[] = {
        {"another scheme, administrator",
         [] { CRegistry().SetUserStatus(0); },
         0,
         0,
         1,
         {"AQWMain/System.cpp 3"}},
        {"another scheme, power user",
         [] { CRegistry().SetUserStatus(1); },
         0,
         0,
         1,
         {"AQWMain/System.cpp 3"}},
        // The last start found no rights, or this user never started: forced.
        {"another scheme, status 2", [] { CRegistry().SetUserStatus(2); }, 0, 1, 6, {}},
        {"another scheme, no stored status",
         [&] {
             notebook.Quellwatt({"reg", "delete", "HKCU\\SOFTWARE\\ARVENTO\\Quellwatt", "/f"});
         },
         0,
         1,
         6,
         {"AQWMain/System.cpp 3"}},
        {"the product's scheme, waiting",
         [&] {
             CRegistry().SetUserStatus(0);
             notebook.Quellwatt({"powercfg", "/setactive", "6"});
         },
         1,
         1,
         6,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notebook.Quellwatt({"powercfg", "/setactive", "1"});
        c.prepare();
        notebook.ForgetTraces();
        CSystem system;
        system.m_ulWaitForScheme = c.wait;
        EXPECT_EQ(system.InitSystem(), c.result);
        EXPECT_EQ(notebook.ActiveScheme(), c.active);
        EXPECT_EQ(notebook.Traces(), c.traced);
    }
}

TEST(SystemState, HoldTimesAndChargeFollowTheBatteries) {
    InstalledMachine notebook;
    CSystem system;
    const struct {
        std::vector<std::string> change;
        DWORD source;
        USHORT charge;
        int standby, hibernate;
        Traced traced;
    } cases[] = {
        {{"power", "ac"}, POWER_SOURCE_MAINS, 78, 360, 4020, {}},
        // On mains without a known charge the hold times are unknown...
        {{"battery", "remove", "1"},
         POWER_SOURCE_MAINS,
         CHARGE_UNKNOWN,
         HOLD_TIME_UNKNOWN,
         HOLD_TIME_UNKNOWN,
         {}},
        // ... on batteries the library's estimate stands.
        {{"power", "battery"}, POWER_SOURCE_BATTERY, CHARGE_UNKNOWN, 0, 0, {}},
        {{"battery", "add"}, POWER_SOURCE_BATTERY, 78, 360, 4020, {}},
        {{"machine", "set", "faults.failing_entries", "GetEstimateHoldTime"},
         POWER_SOURCE_BATTERY,
         78,
         HOLD_TIME_FAILED,
         HOLD_TIME_FAILED,
         {"AQWMain/System.cpp 3", "AQWMain/System.cpp 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change.back());
        notebook.Quellwatt(c.change);
        notebook.ForgetTraces();
        EXPECT_EQ(system.ReadPowerSource(&system.m_ulPowerSource), 1);
        system.RefreshHoldTimes();
        EXPECT_EQ(system.m_ulPowerSource, c.source);
        EXPECT_EQ(system.m_usBatteryCharge, c.charge);
        EXPECT_EQ(system.m_nStandbyHoldTime, c.standby);
        EXPECT_EQ(system.m_nHibernateHoldTime, c.hibernate);
        EXPECT_EQ(notebook.Traces(), c.traced);
    }
}

TEST(SystemState, BatteryBands) {
    const struct {
        USHORT charge;
        int band;
    } cases[] = {{100, 1}, {76, 1}, {75, 2}, {51, 2},  {50, 3},
                 {26, 3},  {25, 4}, {0, 4},  {254, 1}, {255, 1}};
    for (const auto& c : cases) EXPECT_EQ(CSystem::BatteryBand(c.charge), c.band) << c.charge;
}

TEST(SystemState, ARefreshRewritesOnlyWhatWindowsAllows) {
    InstalledMachine notebook;
    CSystem system;
    ASSERT_EQ(system.InitSystem(), 1);
    AQW_SYSTEM_INFO marked = StoredSystemInfo();
    marked.usCoolingType = 9;
    marked.usEnergyStar = 7;
    marked.usCpuSpeedMaxLevel = 5;
    marked.ulMediaCenter = 1;
    ASSERT_NE(CRegistry().SetASystemInfo(&marked), 0);
    notebook.Quellwatt({"machine", "set", "processor.speed_step", "0"});
    notebook.Quellwatt({"machine", "set", "power.s3", "0"});
    ASSERT_EQ(system.RefreshSoftwareInfo(), 1);
    EXPECT_EQ(system.m_SwInfo.usCpuType, 256);
    const AQW_SYSTEM_INFO stored = StoredSystemInfo();
    EXPECT_EQ(stored.usCpuType, 256);
    EXPECT_EQ(stored.ulStandbyAllowed, 0u);
    EXPECT_EQ(stored.ulHibernateAllowed, 1u);
    EXPECT_EQ(stored.usCoolingType, 9);
    EXPECT_EQ(stored.usEnergyStar, 7);
    EXPECT_EQ(stored.usCpuSpeedMaxLevel, 5);
    EXPECT_EQ(stored.ulMediaCenter, 1u);
}

TEST(SystemState, OnWindows2000TheHoldTimeMonitorRunsWhileTheStateLives) {
    InstalledMachine notebook("os.major = 5\nos.minor = 0\nos.build = 2195");
    aqwmainctl::test::HardwareRecord record;
    {
        CSystem system;
        ASSERT_EQ(system.InitSystem(), 1);
        EXPECT_EQ(system.m_SwInfo.usCpuType, 18);
        // The monitor reads its parameters when it starts.
        EXPECT_TRUE(record.WaitFor("GetEHSSParam", 1));
    }
    EXPECT_TRUE(notebook.Traces().empty());
}

TEST(SystemState, TheBatteryMeterHostThatIsNotThereIsOnlyTraced) {
    InstalledMachine notebook;
    CSystem system;
    system.StartBatteryMeter();
    EXPECT_EQ(notebook.Traces(), Traced{"AQWMain/System.cpp 7"});
    EXPECT_EQ(notebook.Machine().ReadFile("events.log").find("AQWBattM"), std::string::npos);
}

// The help variant that the hardware asks for becomes AVidOzae.chm.
struct HelpCase {
    const char* name;
    const char* settings;
    const char* variant;  // null: the processor kind has none
};

void PrintTo(const HelpCase& c, std::ostream* os) {
    *os << c.name;
}

class HelpFile : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpFile, TheVariantForTheHardwareTakesTheHelpsName) {
    InstalledMachine notebook(GetParam().settings);
    const Files installed = InstalledMachine::Present(notebook.Help());
    ASSERT_EQ(installed.size(), 3u);  // the setup program's _B, _C and _P
    CSystem system;
    ASSERT_EQ(system.InitSystem(), 1);
    if (GetParam().variant == nullptr) {
        EXPECT_EQ(system.FixHelpFile(), 0);
        EXPECT_EQ(InstalledMachine::Present(notebook.Help()), installed);
        EXPECT_EQ(notebook.Traces(), Traced{"AQWMain/System.cpp 3"});
        return;
    }
    EXPECT_EQ(system.FixHelpFile(), 1);
    Files expected = installed;
    expected.erase(GetParam().variant);
    expected["AVidOzae.chm"] = installed.at(GetParam().variant);
    EXPECT_EQ(InstalledMachine::Present(notebook.Help()), expected);
    EXPECT_TRUE(notebook.Traces().empty());
}

INSTANTIATE_TEST_SUITE_P(
    ProcessorKinds, HelpFile,
    ::testing::Values(
        HelpCase{"Kind0", "processor.kind = 0", "AVidOzae_C.chm"},
        HelpCase{"Kind1", "processor.kind = 1", "AVidOzae_B.chm"},
        HelpCase{"Kind1FourLevels", "processor.kind = 1\nprocessor.levels = 4\nprocessor.level = 4",
                 "AVidOzae_P.chm"},
        HelpCase{"Kind2FourLevels", "processor.kind = 2\nprocessor.levels = 4\nprocessor.level = 4",
                 "AVidOzae_B.chm"},
        HelpCase{"Kind3FourLevels", "processor.kind = 3\nprocessor.levels = 4\nprocessor.level = 4",
                 "AVidOzae_P.chm"},
        HelpCase{"Kind3", "processor.kind = 3", "AVidOzae_B.chm"},
        HelpCase{"Kind4", "processor.kind = 4", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemState, AHelpFileInPlaceStaysAndAMissingVariantIsOnlyTraced) {
    InstalledMachine notebook;
    CSystem system;
    ASSERT_EQ(system.InitSystem(), 1);
    InstalledMachine::Put(notebook.Help(), {{"AVidOzae.chm", "the applet's"}});
    const Files before = InstalledMachine::Present(notebook.Help());
    EXPECT_EQ(system.FixHelpFile(), 1);
    EXPECT_EQ(InstalledMachine::Present(notebook.Help()), before);

    fs::remove(notebook.Help() / "AVidOzae.chm");
    fs::remove(notebook.Help() / "AVidOzae_B.chm");
    EXPECT_EQ(system.FixHelpFile(), 1);
    EXPECT_FALSE(fs::exists(notebook.Help() / "AVidOzae.chm"));
    EXPECT_EQ(notebook.Traces(), Traced{"AQWMain/System.cpp 7"});
}

}  // namespace
}  // namespace aqwmain::test
