#include <gtest/gtest.h>

#include <algorithm>

#include "tests/ControlLibrary.h"
#include "tests/HardwareRecord.h"
#include "tests/MainCtlTesting.h"
#include "testsupport/TestMachine.h"

namespace aqwmainctl::test {
namespace {

using IntOut = int(WINAPIV*)(int*);
using NoArgs = int(WINAPIV*)();

// ---- CheckUserAuthority: one machine a process ----

struct AuthorityCase {
    const char* name;
    std::string settings;
    int authority;
};

void PrintTo(const AuthorityCase& c, std::ostream* os) {
    *os << c.name;
}

class Authority : public ::testing::TestWithParam<AuthorityCase> {};

TEST_P(Authority, SaysWhetherTheUserMayWriteSchemes) {
    qw::test::TestMachine tm(GetParam().settings);
    ControlLibrary library;
    int authority = -1;
    EXPECT_EQ(library.Export<IntOut>("CheckUserAuthority")(&authority), 1);
    EXPECT_EQ(authority, GetParam().authority);
}

INSTANTIATE_TEST_SUITE_P(
    Users, Authority,
    ::testing::Values(AuthorityCase{"Administrator", "", 1},
                      AuthorityCase{"PowerUser", "user.group = power users", 1},
                      AuthorityCase{"LimitedUser", kLimitedUser, 0},
                      // Windows 98 has no rights: the scheme path is always taken.
                      AuthorityCase{"Windows98", std::string(kWindows98) + "\n" + kLimitedUser, 1},
                      AuthorityCase{"Windows2000LimitedUser",
                                    std::string(kWindows2000) + "\n" + kLimitedUser, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- GetASwInfo: one machine a process ----

struct SoftwareCase {
    const char* name;
    std::string settings;
    USHORT cpuType;  // 0x7777: as the caller's record held it
    USHORT lowRange;
    USHORT levels;
    ULONG sleepButton, standby, hibernate;
};

void PrintTo(const SoftwareCase& c, std::ostream* os) {
    *os << c.name;
}

class SoftwareInfo : public ::testing::TestWithParam<SoftwareCase> {};

TEST_P(SoftwareInfo, FollowsThePlatformAndTheSpeedStepMode) {
    const SoftwareCase& c = GetParam();
    qw::test::TestMachine tm(c.settings);
    ControlLibrary library;
    AQW_SW_INFO info = {};
    info.usCpuType = 0x7777;
    ASSERT_EQ(library.Export<int(WINAPIV*)(AQW_SW_INFO*)>("GetASwInfo")(&info), 1);
    EXPECT_EQ(info.usCpuType, c.cpuType);
    EXPECT_EQ(info.usCpuDynamicLowRange, c.lowRange);
    EXPECT_EQ(info.usCpuSpeedMaxLevel, c.levels);
    EXPECT_EQ(info.ulSleepButtonPresent, c.sleepButton);
    EXPECT_EQ(info.ulStandbyAllowed, c.standby);
    EXPECT_EQ(info.ulHibernateAllowed, c.hibernate);
}

const std::string kNt4 = "os.major = 4\nos.minor = 0\nos.build = 1381";

INSTANTIATE_TEST_SUITE_P(
    Machines, SoftwareInfo,
    ::testing::Values(
        SoftwareCase{"WindowsXp", "", 17, 4, 8, 1, 1, 1},
        SoftwareCase{"Windows2000", kWindows2000, 18, 4, 8, 1, 1, 1},
        SoftwareCase{"Windows98", kWindows98, 16, 4, 8, 1, 1, 1},
        // NT 4 is none of the speed-step families: the kind stays as the caller had it.
        SoftwareCase{"WindowsNt4", kNt4, 0x7777, 4, 8, 1, 1, 1},
        SoftwareCase{"SpeedStepOff", "processor.speed_step = 0", 256, 4, 8, 1, 1, 1},
        SoftwareCase{"ProcessorKind3", "processor.kind = 3", 17, 2, 8, 1, 1, 1},
        SoftwareCase{"NoProcessorControl",
                     "processor.kind = 0\nprocessor.levels = 1\nprocessor.level = 1", 0, 0, 1, 1, 1,
                     1},
        SoftwareCase{"NoSleepButtonNoHibernation",
                     "power.sleep_button = 0\npower.s4 = 0\npower.hibernation = 0", 17, 4, 8, 0, 1,
                     0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the others, on the default notebook ----

TEST(HardwareInfo, StopsAtTheFirstQueryThatFails) {
    qw::test::TestMachine tm;
    ControlLibrary library;
    auto get = library.Export<int(WINAPIV*)(AQW_HW_INFO*)>("GetAHwInfo");
    AQW_HW_INFO info = {};
    ASSERT_EQ(get(&info), 1);
    EXPECT_EQ(info.usCpuType, 1);
    EXPECT_EQ(info.usCpuSpeedMaxLevel, 8);
    EXPECT_EQ(info.usCoolingType, 3);
    EXPECT_EQ(info.usEnergyStar, 1);

    ChangeMachine("faults.failing_entries", "GetCoolingType");
    AQW_HW_INFO partial = {0x7777, 0x7777, 0x7777, 0x7777};
    EXPECT_EQ(get(&partial), 0);
    EXPECT_EQ(partial.usCpuType, 1);
    EXPECT_EQ(partial.usCpuSpeedMaxLevel, 8);
    EXPECT_EQ(partial.usCoolingType, 0x7777);
    EXPECT_EQ(partial.usEnergyStar, 0x7777);
}

TEST(HardwareLibraryCalls, AMissingEntryPointIsTracedAndCountsAsFailed) {
    qw::test::TestMachine tm("faults.missing_entries = SetCPULevel");
    ControlLibrary library;
    HardwareRecord record;
    USHORT level = 5;
    EXPECT_EQ(library.Export<int(WINAPIV*)(USHORT*)>("SetProcessorMaxPower")(&level), 0);
    EXPECT_TRUE(record.Calls().empty());
    const std::string trace = tm.ReadFile("trace.log");
    EXPECT_NE(trace.find(" AQWMainCtl/Library.cpp:"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" level=3\n"), std::string::npos) << trace;
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 1) << trace;
}

TEST(ProcessorLevel, SetProcessorMaxPowerHandsTheLevelToTheHardware) {
    qw::test::TestMachine tm;
    ControlLibrary library;
    auto set = library.Export<int(WINAPIV*)(USHORT*)>("SetProcessorMaxPower");
    HardwareRecord record;
    USHORT level = 6;
    EXPECT_EQ(set(&level), 1);
    level = 9;  // more than the machine's 8 levels: the hardware refuses
    EXPECT_EQ(set(&level), 0);
    EXPECT_EQ(record.Calls(),
              (std::vector<std::string>{"SetCPULevel(6) = 1", "SetCPULevel(9) = 0"}));
    EXPECT_EQ(Facts().processorLevel, 6u);
}

TEST(Existence, SpeedStepExistenceComesBackUnchangedAndAQWExistenceIsAlwaysOne) {
    qw::test::TestMachine tm;
    ControlLibrary library;
    HardwareRecord record;
    EXPECT_EQ(library.Export<NoArgs>("SetSpeedStepExistence")(), 1);
    ChangeMachine("faults.failing_entries", "SpeedStepExistence PowerSaveExistence");
    EXPECT_EQ(library.Export<NoArgs>("SetSpeedStepExistence")(), 0);
    EXPECT_EQ(library.Export<NoArgs>("AQWExistence")(), 1);
    EXPECT_EQ(record.Calls(), (std::vector<std::string>{
                                  "SpeedStepExistence() = 1",
                                  "SpeedStepExistence() = 0",
                                  "PowerSaveExistence() = 0",
                                  "SpeedStepExistence() = 0",
                              }));
}

TEST(Schemes, SetActiveSchemeActivatesAStoredScheme) {
    qw::test::TestMachine tm;
    ControlLibrary library;
    auto activate = library.Export<AQWMAINCTL_SETACTIVESCHEME>("SetActiveScheme");
    USHORT scheme = 3;
    EXPECT_EQ(activate(&scheme), 1);
    EXPECT_EQ(ActiveScheme(), 3u);
    scheme = 42;
    EXPECT_EQ(activate(&scheme), 0);
    EXPECT_EQ(ActiveScheme(), 3u);
}

TEST(Hibernation, CheckSetAndTheMachinesSupport) {
    qw::test::TestMachine tm;
    ControlLibrary library;
    auto check = library.Export<IntOut>("CheckHibernation");
    auto set = library.Export<IntOut>("SetHibernation");
    auto s4 = library.Export<IntOut>("CheckHWS4Support");
    int value = -1;
    EXPECT_EQ(check(&value), 1);
    EXPECT_EQ(value, 1);
    int off = 0x100;  // only the low byte counts: release the file
    EXPECT_EQ(set(&off), 1);
    EXPECT_EQ(check(&value), 1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(s4(&value), 1);
    EXPECT_EQ(value, 1);
    int on = 1;
    EXPECT_EQ(set(&on), 1);
    EXPECT_EQ(check(&value), 1);
    EXPECT_EQ(value, 1);
}

TEST(Hibernation, ALimitedUserCannotChangeItAndAMachineWithoutS4HasNoSupport) {
    qw::test::TestMachine tm(std::string(kLimitedUser) + "\npower.s4 = 0\npower.hibernation = 0");
    ControlLibrary library;
    int value = -1;
    EXPECT_EQ(library.Export<IntOut>("CheckHWS4Support")(&value), 1);
    EXPECT_EQ(value, 0);
    int on = 1;
    EXPECT_EQ(library.Export<IntOut>("SetHibernation")(&on), 0);
}

TEST(Hibernation, Windows98HasNoPowerInformationCall) {
    qw::test::TestMachine tm(kWindows98);
    ControlLibrary library;
    int on = 1;
    EXPECT_EQ(library.Export<IntOut>("SetHibernation")(&on), 0);
}

TEST(MonitorThread, EndBeforeAnyStartReturnsOneAndDoesNothing) {
    qw::test::TestMachine tm;
    ControlLibrary library;
    HardwareRecord record;
    EXPECT_EQ(library.Export<NoArgs>("EndEHSSThread")(), 1);
    EXPECT_TRUE(record.Calls().empty());
}

TEST(MonitorThread, StartReturnsOneEvenWhenTheThreadEndsAtOnce) {
    qw::test::TestMachine tm(std::string(kWindows2000) + "\nehss.enable = 0");
    // Kept loaded to the end of the process: a library must not go while its thread may run.
    auto* library = new ControlLibrary;
    HardwareRecord record;
    EXPECT_EQ(library->Export<NoArgs>("StartEHSSThread")(), 1);
    EXPECT_TRUE(record.WaitFor("GetEHSSParam", 1));
    EXPECT_EQ(library->Export<NoArgs>("EndEHSSThread")(), 1);
    EXPECT_TRUE(record.Calls("SetCPULevel").empty());
}

}  // namespace
}  // namespace aqwmainctl::test
