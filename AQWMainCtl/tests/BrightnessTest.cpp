#include <gtest/gtest.h>

#include <algorithm>

#include "AQWTrace/tests/TraceLines.h"
#include "tests/ControlLibrary.h"
#include "tests/HardwareRecord.h"
#include "tests/MainCtlTesting.h"
#include "testsupport/TestMachine.h"

namespace aqwmainctl::test {
namespace {

const std::string kTablet = "os.tablet = 1\ndisplay.lcd = 1";

// The trace lines of one source.
size_t TracesOf(const qw::test::TestMachine& tm, const std::string& source) {
    size_t n = 0;
    for (const std::string& line : aqwtrace::test::Lines(tm.ReadFile("trace.log"))) {
        auto record = aqwtrace::test::Parse(line);
        if (record && record->source == source) ++n;
    }
    return n;
}

class Brightness {
public:
    explicit Brightness(const ControlLibrary& library)
        : get_(library.Export<AQWMAINCTL_GETBRIGHT>("GetBright")),
          set_(library.Export<AQWMAINCTL_SETBRIGHT>("SetBright")) {}
    int Get(int* level) const { return get_(level); }
    int Set(USHORT level) const { return set_(&level); }

private:
    AQWMAINCTL_GETBRIGHT get_;
    AQWMAINCTL_SETBRIGHT set_;
};

// ---- which way: one machine a process ----

struct WayCase {
    const char* name;
    std::string settings;
    bool lcd;
};

void PrintTo(const WayCase& c, std::ostream* os) {
    *os << c.name;
}

class BrightnessWay : public ::testing::TestWithParam<WayCase> {};

TEST_P(BrightnessWay, TheLcdOnlyOnAWindowsXpTabletOfBuild2600) {
    qw::test::TestMachine tm(GetParam().settings);
    ControlLibrary library;
    Brightness brightness(library);
    HardwareRecord record;
    int level = 0;
    EXPECT_EQ(brightness.Get(&level), 1);
    EXPECT_EQ(brightness.Set(2), 1);
    if (GetParam().lcd) {
        EXPECT_EQ(level, 5);  // lcd_ac 100 is the fifth value
        EXPECT_TRUE(record.Calls().empty());
        EXPECT_EQ(Facts().lcdAc, 40u);
    } else {
        EXPECT_EQ(level, 8);
        EXPECT_EQ(record.Calls(),
                  (std::vector<std::string>{"GetBrightness() = 1 -> 8", "SetBrightness(2) = 1"}));
        EXPECT_EQ(Facts().lcdAc, 100u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Machines, BrightnessWay,
    ::testing::Values(WayCase{"XpTablet", kTablet, true},
                      WayCase{"XpTabletOfAnotherBuild", kTablet + "\nos.build = 2601", false},
                      WayCase{"XpNotATablet", "display.lcd = 1", false},
                      WayCase{"Windows2000Tablet", kTablet + "\n" + kWindows2000, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the LCD device ----

TEST(LcdBrightness, TheLevelIsTheFirstValueNotBelowTheCurrentBrightness) {
    qw::test::TestMachine tm(kTablet + "\ndisplay.lcd_ac = 50");
    ControlLibrary library;
    Brightness brightness(library);
    int level = 0;
    EXPECT_EQ(brightness.Get(&level), 1);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(brightness.Set(5), 1);
    // {3, 100, 100}: the same value for mains and batteries.
    EXPECT_EQ(Facts().lcdAc, 100u);
    EXPECT_EQ(Facts().lcdDc, 100u);
    EXPECT_EQ(tm.ReadFile("trace.log"), "");
}

TEST(LcdBrightness, OnBatteriesTheBatteryValueCounts) {
    qw::test::TestMachine tm(kTablet + "\npower.ac = battery\ndisplay.lcd_dc = 40");
    ControlLibrary library;
    int level = 0;
    EXPECT_EQ(Brightness(library).Get(&level), 1);
    EXPECT_EQ(level, 2);
}

TEST(LcdBrightness, OddAnswersOfTheDisplayAreTracedAndReadAsWellAsTheyCan) {
    qw::test::TestMachine tm(kTablet);
    ControlLibrary library;
    Brightness brightness(library);
    int level = 0;
    // A display that reports policy 3: the mains value is read.
    ChangeMachine("display.lcd_policy", "3");
    EXPECT_EQ(brightness.Get(&level), 1);
    EXPECT_EQ(level, 5);
    EXPECT_EQ(TracesOf(tm, "AQWMainCtl/LCDBright.cpp"), 1u);
    // Brighter than every value the display offers: the brightest level.
    ChangeMachine("display.lcd_policy", "0");
    ChangeMachine("display.lcd_levels", "20 40 60 80");
    EXPECT_EQ(brightness.Get(&level), 1);
    EXPECT_EQ(level, 4);
    EXPECT_EQ(TracesOf(tm, "AQWMainCtl/LCDBright.cpp"), 2u);
}

TEST(LcdBrightness, ALevelOutsideTheValuesIsTracedAndNothingIsSent) {
    qw::test::TestMachine tm(kTablet + "\ndisplay.lcd_ac = 60");
    ControlLibrary library;
    Brightness brightness(library);
    EXPECT_EQ(brightness.Set(0), 1);
    EXPECT_EQ(brightness.Set(6), 1);
    EXPECT_EQ(Facts().lcdAc, 60u);
    EXPECT_EQ(TracesOf(tm, "AQWMainCtl/LCDBright.cpp"), 2u);
}

TEST(LcdBrightness, WithoutTheDeviceEveryStepIsTracedAndTheResultIsStillOne) {
    qw::test::TestMachine tm("os.tablet = 1");
    ControlLibrary library;
    Brightness brightness(library);
    HardwareRecord record;
    int level = 77;
    EXPECT_EQ(brightness.Get(&level), 1);
    EXPECT_EQ(level, 77);  // nothing to tell: the caller's value stays
    // The open, the query of values and the brightness query fail. Closing the invalid handle
    // succeeds, as Windows takes it for the process's own pseudo-handle.
    EXPECT_EQ(TracesOf(tm, "AQWMainCtl/LCDBright.cpp"), 3u);
    // The open, the query, and level 3 of no values at all.
    EXPECT_EQ(brightness.Set(3), 1);
    EXPECT_EQ(TracesOf(tm, "AQWMainCtl/LCDBright.cpp"), 6u);
    EXPECT_TRUE(record.Calls().empty());
}

TEST(HardwareBrightness, TheHardwareLibrarysResultComesBackUnchanged) {
    qw::test::TestMachine tm("faults.failing_entries = SetBrightness");
    ControlLibrary library;
    Brightness brightness(library);
    EXPECT_EQ(brightness.Set(4), 0);
    int level = 0;
    EXPECT_EQ(brightness.Get(&level), 1);
    EXPECT_EQ(level, 8);
}

}  // namespace
}  // namespace aqwmainctl::test
