// GetSystemPowerStatus and the edition metrics, on machines of several makes (the
// process's own desktop answers for the machine).
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <systempower.h>
#include <winerror.h>
#include <winuser.h>

#include <cstring>
#include <fstream>

#include "HardwareTesting.h"

namespace qw::test {
namespace {

struct StatusCase {
    const char* name;
    std::vector<SettingChange> machine;
    SYSTEM_POWER_STATUS expected;
};

TEST(SystemPowerStatus, SumsTheBatteriesAsWindowsDoes) {
    const DWORD unknown = BATTERY_LIFE_UNKNOWN;
    const StatusCase cases[] = {
        {"the default notebook on mains", {}, {1, BATTERY_FLAG_HIGH, 78, 0, unknown, unknown}},
        {"on batteries, draining 12000 mW",
         {Set("power.ac", "battery"), Set("battery1.rate", "-12000")},
         {0, BATTERY_FLAG_HIGH, 78, 0, 37440 * 3600 / 12000, 48000 * 3600 / 12000}},
        {"on batteries at an unknown rate",
         {Set("power.ac", "battery")},
         {0, BATTERY_FLAG_HIGH, 78, 0, unknown, unknown}},
        {"charging at 50 %",
         {Set("battery1.remaining", "24000"), Set("battery1.rate", "15000")},
         {1, BATTERY_FLAG_CHARGING, 50, 0, unknown, unknown}},
        {"low",
         {Set("battery1.remaining", "14000")},
         {1, BATTERY_FLAG_LOW, 29, 0, unknown, unknown}},
        {"critical",
         {Set("battery1.remaining", "1000")},
         {1, BATTERY_FLAG_LOW | BATTERY_FLAG_CRITICAL, 2, 0, unknown, unknown}},
        {"two batteries make one charge",
         SecondBattery("36000", "0"),
         {1, 0, 44, 0, unknown, unknown}},
        {"no battery",
         {Remove("battery1")},
         {1, BATTERY_FLAG_NO_BATTERY, BATTERY_PERCENTAGE_UNKNOWN, 0, unknown, unknown}},
        {"source unknown",
         {Set("power.ac", "unknown")},
         {AC_LINE_UNKNOWN, BATTERY_FLAG_HIGH, 78, 0, unknown, unknown}},
        {"batteries that cannot be read",
         {Set("faults.battery_open", "1")},
         {1, BATTERY_FLAG_UNKNOWN, BATTERY_PERCENTAGE_UNKNOWN, 0, unknown, unknown}},
    };
    TestMachine tm;
    std::string pristine = tm.ReadFile("machine.ini");
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(tm.Dir() / "machine.ini") << pristine;
        Rewire(tm, c.machine);
        SYSTEM_POWER_STATUS s;
        std::memset(&s, 0xcc, sizeof s);
        SetLastError(kSentinel);
        ASSERT_TRUE(GetSystemPowerStatus(&s));
        EXPECT_EQ(GetLastError(), kSentinel);
        EXPECT_EQ(s.ACLineStatus, c.expected.ACLineStatus);
        EXPECT_EQ(s.BatteryFlag, c.expected.BatteryFlag);
        EXPECT_EQ(s.BatteryLifePercent, c.expected.BatteryLifePercent);
        EXPECT_EQ(s.Reserved1, 0);
        EXPECT_EQ(s.BatteryLifeTime, c.expected.BatteryLifeTime);
        EXPECT_EQ(s.BatteryFullLifeTime, c.expected.BatteryFullLifeTime);
    }
}

TEST(SystemPowerStatus, ANullRecordIsNoAccess) {
    TestMachine tm;
    SetLastError(kSentinel);
    EXPECT_FALSE(GetSystemPowerStatus(nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOACCESS));
}

struct MetricsCase {
    const char* name;
    const char* settings;
    int tablet;
    int mediaCenter;
};

// One machine per test: the edition is a fact the process reads once.
class SystemMetrics : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(SystemMetrics, TabletAndMediaCenterEditionsOfWindowsXp) {
    TestMachine tm(GetParam().settings);
    EXPECT_EQ(GetSystemMetrics(SM_TABLETPC), GetParam().tablet);
    EXPECT_EQ(GetSystemMetrics(SM_MEDIACENTER), GetParam().mediaCenter);
    EXPECT_EQ(GetSystemMetrics(12345), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Editions, SystemMetrics,
    ::testing::Values(MetricsCase{"Xp", "", 0, 0}, MetricsCase{"Tablet", "os.tablet = 1", 1, 0},
                      MetricsCase{"MediaCenter", "os.media_center = 1", 0, 1},
                      // Windows 2000 knows neither index.
                      MetricsCase{"Windows2000",
                                  "os.major = 5\nos.minor = 0\nos.build = 2195\nos.tablet = 1", 0,
                                  0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qw::test
