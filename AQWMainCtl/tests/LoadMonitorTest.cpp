#include <gtest/gtest.h>

#include <vector>

#include "LoadMonitor.h"

namespace aqwmainctl::test {
namespace {

constexpr USHORT kFloor = 3;

EHSS_PARAM Param(WORD high, WORD low, WORD highLimit, WORD lowLimit, WORD window) {
    return EHSS_PARAM{1, high, low, highLimit, lowLimit, 100, window};
}

// Thresholds and limits that never move the level.
EHSS_PARAM Quiet(WORD window) {
    return Param(1000, 0, 1000, 1000, window);
}

TEST(LoadMonitor, TheAverageIsOverTheLastWindowOfSamples) {
    CLoadMonitor monitor(Quiet(4));
    USHORT level = kFloor;
    const LONG samples[] = {10, 20, 30, 40, 50};
    const ULONG averages[] = {10, 15, 20, 25, 35};  // the first sample has left the window
    const ULONG counts[] = {1, 2, 3, 4, 4};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(monitor.Sample(samples[i], &level, kFloor, 8));
        EXPECT_EQ(monitor.Average(), averages[i]) << i;
        EXPECT_EQ(monitor.Count(), counts[i]) << i;
    }
    EXPECT_EQ(level, kFloor);
}

TEST(LoadMonitor, AWindowLengthOutsideOneToSixtyIsHeldToIt) {
    EXPECT_EQ(CLoadMonitor(Quiet(0)).WindowLength(), 1u);
    EXPECT_EQ(CLoadMonitor(Quiet(61)).WindowLength(), 60u);
    EXPECT_EQ(CLoadMonitor(Quiet(60)).WindowLength(), 60u);
    CLoadMonitor one(Quiet(0));
    USHORT level = kFloor;
    one.Sample(40, &level, kFloor, 8);
    one.Sample(70, &level, kFloor, 8);
    EXPECT_EQ(one.Average(), 70u);
    CLoadMonitor long_(Quiet(500));
    for (LONG i = 1; i <= 70; ++i) long_.Sample(i, &level, kFloor, 8);
    EXPECT_EQ(long_.Count(), 60u);
    EXPECT_EQ(long_.Average(), (11u + 70u) / 2);
}

TEST(LoadMonitor, AHighSampleAtTheFloorGoesStraightToTheTop) {
    CLoadMonitor monitor(Param(80, 20, 5, 5, 1));
    USHORT level = kFloor;
    EXPECT_TRUE(monitor.Sample(90, &level, kFloor, 8));
    EXPECT_EQ(level, 8);
}

TEST(LoadMonitor, AtTheTopALowAverageAndALongLowRunStepDownTwiceNeverBelowTheFloor) {
    struct Case {
        USHORT top, expected;
    };
    for (const Case& c : {Case{8, 6}, Case{5, 3}, Case{4, 3}}) {
        CLoadMonitor monitor(Param(80, 50, 5, 0, 4));
        USHORT level = c.top;
        EXPECT_TRUE(monitor.Sample(10, &level, kFloor, c.top));
        EXPECT_EQ(level, c.expected) << c.top;
        EXPECT_EQ(monitor.Count(), 0u);  // the window starts again
    }
}

TEST(LoadMonitor, ATopBelowTheFloorAlternatesWithTheFloor) {
    // Every sample is high and low at once, so each one moves the level.
    CLoadMonitor monitor(Param(10, 90, 100, 100, 1));
    USHORT level = kFloor;
    std::vector<USHORT> levels;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(monitor.Sample(50, &level, kFloor, 2));
        levels.push_back(level);
    }
    EXPECT_EQ(levels, (std::vector<USHORT>{2, 3, 2, 3}));
}

TEST(LoadMonitor, BetweenFloorAndTopTheAverageAndTheRunsMoveTheLevel) {
    struct Case {
        const char* what;
        EHSS_PARAM param;
        LONG sample;
        USHORT expected;
        bool apply;
        ULONG count;  // samples left in the window
    };
    const Case cases[] = {
        {"high average", Param(60, 20, 5, 5, 4), 70, 8, true, 1},
        {"low average", Param(60, 20, 5, 5, 4), 10, 4, true, 1},
        {"neither", Param(60, 20, 5, 5, 4), 40, 5, false, 1},
        {"high run", Param(60, 20, 0, 5, 4), 70, 8, true, 0},
        {"low run", Param(60, 20, 5, 0, 4), 10, 4, true, 0},
    };
    for (const Case& c : cases) {
        CLoadMonitor monitor(c.param);
        USHORT level = 5;
        EXPECT_EQ(monitor.Sample(c.sample, &level, kFloor, 8), c.apply) << c.what;
        EXPECT_EQ(level, c.expected) << c.what;
        EXPECT_EQ(monitor.Count(), c.count) << c.what;
    }
}

TEST(LoadMonitor, AHighRunAtTheFloorAppliesTheTopEvenWhenTheLevelIsThereAlready) {
    CLoadMonitor monitor(Param(60, 20, 1, 5, 4));
    USHORT level = kFloor;
    monitor.Sample(70, &level, kFloor, kFloor);  // high average: the top, which is the floor
    EXPECT_TRUE(monitor.Sample(70, &level, kFloor, kFloor));  // the run passes its limit
    EXPECT_EQ(level, kFloor);
    EXPECT_EQ(monitor.Count(), 0u);
}

TEST(LoadMonitor, RunCountersStopOnePastTheirLimitAndEndOnTheOtherKindOfSample) {
    CLoadMonitor runs(Param(60, 20, 2, 2, 60));
    USHORT level = 5;
    for (int i = 0; i < 6; ++i) runs.Sample(70, &level, kFloor, 8);
    EXPECT_EQ(runs.HighCount(), 3u);
    EXPECT_EQ(runs.LowCount(), 0u);
    runs.Sample(10, &level, kFloor, 8);
    EXPECT_EQ(runs.HighCount(), 0u);
    EXPECT_EQ(runs.LowCount(), 1u);
    runs.Sample(40, &level, kFloor, 8);  // neither high nor low
    EXPECT_EQ(runs.HighCount(), 0u);
    EXPECT_EQ(runs.LowCount(), 0u);
}

}  // namespace
}  // namespace aqwmainctl::test
