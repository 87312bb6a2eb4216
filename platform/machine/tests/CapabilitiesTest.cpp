#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winerror.h>

#include "kernel/Machine.h"
#include "machine/tests/PowerTesting.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

struct CapabilityCase {
    const char* name;
    const char* settings;
    bool s3, s4, hiberFile, sleepButton, throttle;
    BYTE minThrottle;
    DWORD batteryCapacity;
    bool suspend, hibernate;
};

// Each machine is a process's machine for good, so each case runs as a test of its own.
class PowerCapabilities : public ::testing::TestWithParam<CapabilityCase> {};

const CapabilityCase kCapabilityCases[] = {
    {"Default", "", true, true, true, true, true, 12, 48000, true, true},
    {"HibernationFileReleased", "power.hibernation = 0", true, true, false, true, true, 12, 48000,
     true, false},
    {"NoS4", "power.s4 = 0", true, false, false, true, true, 12, 48000, true, false},
    {"NoS3NoSleepButton", "power.s3 = 0\npower.sleep_button = 0", false, true, true, false, true,
     12, 48000, false, true},
    {"NoSpeedStep", "processor.speed_step = 0", true, true, true, true, false, 100, 48000, true,
     true},
    {"FourLevels", "processor.levels = 4\nprocessor.level = 4", true, true, true, true, true, 25,
     48000, true, true},
    {"TwoBatteries",
     "battery2.design_capacity = 32000\nbattery2.full_capacity = 30000\nbattery2.remaining = "
     "15000\nbattery2.voltage = 11100",
     true, true, true, true, true, 12, 78000, true, true},
};

TEST_P(PowerCapabilities, FollowTheMachineSettings) {
    const CapabilityCase& c = GetParam();
    test::TestMachine tm(c.settings);
    SYSTEM_POWER_CAPABILITIES caps;
    SetLastError(test::kSentinel);
    ASSERT_TRUE(GetPwrCapabilities(&caps));
    EXPECT_EQ(GetLastError(), test::kSentinel);
    EXPECT_EQ(caps.SystemS3, c.s3);
    EXPECT_EQ(caps.SystemS4, c.s4);
    EXPECT_EQ(caps.HiberFilePresent, c.hiberFile);
    EXPECT_EQ(caps.SleepButtonPresent, c.sleepButton);
    EXPECT_EQ(caps.ProcessorThrottle, c.throttle);
    EXPECT_EQ(caps.ProcessorMinThrottle, c.minThrottle);
    EXPECT_EQ(caps.ProcessorMaxThrottle, 100);
    EXPECT_TRUE(caps.LidPresent);
    EXPECT_TRUE(caps.SystemS5);
    EXPECT_TRUE(caps.DiskSpinDown);
    EXPECT_TRUE(caps.SystemBatteriesPresent);
    EXPECT_EQ(caps.BatteryScale[0].Capacity, c.batteryCapacity);
    EXPECT_EQ(IsPwrSuspendAllowed(), c.suspend);
    EXPECT_EQ(IsPwrHibernateAllowed(), c.hibernate);
    EXPECT_TRUE(IsPwrShutdownAllowed());
}

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Machines, PowerCapabilities, ::testing::ValuesIn(kCapabilityCases),
                         CaseName<CapabilityCase>);

TEST(PowerCapabilitiesRecord, NullRecordFailsWithInvalidParameter) {
    test::TestMachine tm;
    SetLastError(test::kSentinel);
    EXPECT_FALSE(GetPwrCapabilities(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(PowerCapabilitiesRecord, SeeAChangeThatAnotherProcessMadeToTheMachine) {
    test::TestMachine tm;
    ASSERT_TRUE(IsPwrHibernateAllowed());
    Machine(tm.Dir()).Set("power.hibernation", "0");  // as `quellwatt machine set` does
    EXPECT_FALSE(IsPwrHibernateAllowed());
}

struct Version {
    const char* name;
    const char* settings;
    bool has2000, hasXp;
};

// What GetProcAddress finds in powrprof.dll on each Windows version.
class PowrprofModule : public ::testing::TestWithParam<Version> {};

TEST_P(PowrprofModule, OffersTheFunctionsOfTheMachinesWindowsVersion) {
    const char* always[] = {
        "CanUserWritePwrScheme", "DeletePwrScheme",      "EnumPwrSchemes",
        "GetActivePwrScheme",    "GetPwrCapabilities",   "GetPwrDiskSpindownRange",
        "IsPwrHibernateAllowed", "IsPwrShutdownAllowed", "IsPwrSuspendAllowed",
        "ReadGlobalPwrPolicy",   "ReadPwrScheme",        "SetActivePwrScheme",
        "SetSuspendState",       "WriteGlobalPwrPolicy", "WritePwrScheme"};
    const char* since2000[] = {"CallNtPowerInformation", "GetCurrentPowerPolicies",
                               "IsAdminOverrideActive"};
    const char* sinceXp[] = {"ReadProcessorPwrScheme", "WriteProcessorPwrScheme"};
    const Version& v = GetParam();
    test::TestMachine tm(v.settings);
    HMODULE powrprof = LoadLibraryA("POWRPROF.DLL");
    ASSERT_TRUE(powrprof);
    auto expect = [&](const char* name, bool present) {
        SetLastError(test::kSentinel);
        FARPROC proc = GetProcAddress(powrprof, name);
        EXPECT_EQ(proc != nullptr, present) << name;
        EXPECT_EQ(GetLastError(), present ? test::kSentinel : ERROR_PROC_NOT_FOUND) << name;
    };
    for (const char* name : always) expect(name, true);
    for (const char* name : since2000) expect(name, v.has2000);
    for (const char* name : sinceXp) expect(name, v.hasXp);
    FreeLibrary(powrprof);
}

INSTANTIATE_TEST_SUITE_P(Versions, PowrprofModule,
                         ::testing::Values(Version{"WindowsXp", "", true, true},
                                           Version{"Windows2000", test::kWindows2000, true, false},
                                           Version{"Windows98", test::kWindows98, false, false}),
                         CaseName<Version>);

}  // namespace
}  // namespace qw
