#include <gtest/gtest.h>

#include "HoldTime.h"
#include "tests/ControlLibrary.h"
#include "tests/HardwareRecord.h"
#include "tests/MainCtlTesting.h"
#include "testsupport/TestMachine.h"

namespace aqwmainctl::test {
namespace {

using Remaining = int(WINAPIV*)(SHORT*);
using HoldTime = int(WINAPIV*)(int*);

const std::string kSecondBattery =
    "battery2.design_capacity = 52000\nbattery2.full_capacity = 52000\n"
    "battery2.remaining = 13000\nbattery2.voltage = 14800\nbattery2.tag = 2";

TEST(BatteryRemaining, IsTheChargeOfAllBatteriesTogether) {
    qw::test::TestMachine tm(kSecondBattery);
    ControlLibrary library;
    SHORT percent = 0;
    ASSERT_EQ(library.Export<Remaining>("GetBatteryRemaining")(&percent), 1);
    // (37440 + 13000) / (48000 + 52000), toward zero.
    EXPECT_EQ(percent, 50);
}

TEST(BatteryRemaining, FollowsTheBatteriesAsTheyChange) {
    qw::test::TestMachine tm;
    ControlLibrary library;
    auto remaining = library.Export<Remaining>("GetBatteryRemaining");
    SHORT percent = 0;
    ASSERT_EQ(remaining(&percent), 1);
    EXPECT_EQ(percent, 78);
    ChangeMachine("battery1.remaining", "47999");
    ASSERT_EQ(remaining(&percent), 1);
    EXPECT_EQ(percent, 99);
    // No battery: the list ends at once, nothing is full, the charge is unknown.
    RemoveBattery("battery1");
    percent = 0;
    ASSERT_EQ(remaining(&percent), 1);
    EXPECT_EQ(percent, -1);
}

TEST(BatteryRemaining, AShortStatusLeavesTheBatteryOutOfTheChargeButNotTheCapacity) {
    qw::test::TestMachine tm("faults.short_status = 1");
    ControlLibrary library;
    SHORT percent = 7;
    ASSERT_EQ(library.Export<Remaining>("GetBatteryRemaining")(&percent), 1);
    EXPECT_EQ(percent, 0);
}

TEST(BatteryRemaining, BatteriesThatCannotBeOpenedAreLeftOut) {
    qw::test::TestMachine tm("faults.battery_open = 1");
    ControlLibrary library;
    SHORT percent = 7;
    ASSERT_EQ(library.Export<Remaining>("GetBatteryRemaining")(&percent), 1);
    EXPECT_EQ(percent, -1);
}

TEST(HoldTime, WholeHoursOfTheChargeAtTheHardwaresRateInMinutes) {
    struct Case {
        float charge;
        ULONG rate;
        int minutes;
    };
    const Case cases[] = {
        {3.3729f, 500, 360},  // 6.7 hours
        {3.3729f, 50, 4020},  // 67.5 hours
        {0.4f, 500, 0},       // less than an hour
        {3.3729f, 0, -1},     // unknown
        {1.0f, 1000, 60},
    };
    for (const Case& c : cases) EXPECT_EQ(HoldTimeMinutes(c.charge, c.rate), c.minutes) << c.rate;
}

TEST(HoldTime, StandbyAndHibernationFromTheBatteriesAndTheHardware) {
    qw::test::TestMachine tm(kSecondBattery);
    ControlLibrary library;
    HardwareRecord record;
    int minutes = 0;
    // 37440 / 11100 + 13000 / 14800 = 4.25 Ah; at 500 8 hours, at 50 85 hours.
    ASSERT_EQ(library.Export<HoldTime>("GetS3Time")(&minutes), 1);
    EXPECT_EQ(minutes, 8 * 60);
    ASSERT_EQ(library.Export<HoldTime>("GetS4Time")(&minutes), 1);
    EXPECT_EQ(minutes, 85 * 60);
    EXPECT_EQ(record.Calls(), (std::vector<std::string>{"GetEstimateHoldTime(3) = 1 -> 500",
                                                        "GetEstimateHoldTime(4) = 1 -> 50"}));
}

TEST(HoldTime, ARateOfZeroIsUnknownAndAFailedQueryFails) {
    qw::test::TestMachine tm(
        "power.standby_drain = 0\nfaults.failing_entries = GetEstimateHoldTime");
    ControlLibrary library;
    auto s3 = library.Export<HoldTime>("GetS3Time");
    int minutes = 0;
    EXPECT_EQ(s3(&minutes), 0);
    ChangeMachine("faults.failing_entries", "");
    EXPECT_EQ(s3(&minutes), 1);
    EXPECT_EQ(minutes, -1);
}

TEST(HoldTime, AVoltageOfZeroLeavesTheBatteryOut) {
    qw::test::TestMachine tm(kSecondBattery + "\nbattery1.voltage = 0");
    ControlLibrary library;
    int minutes = 0;
    // 13000 / 14800 = 0.88 Ah at 50: 17 hours.
    ASSERT_EQ(library.Export<HoldTime>("GetS4Time")(&minutes), 1);
    EXPECT_EQ(minutes, 17 * 60);
}

}  // namespace
}  // namespace aqwmainctl::test
