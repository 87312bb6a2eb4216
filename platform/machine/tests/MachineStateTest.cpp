// The desktop's view of the machine's hardware: changes are checked against the schema
// and against each other, made all or none, written back to machine.ini, and read again
// when another writer changes the file.
#include <gtest/gtest.h>
#include <winerror.h>

#include <fstream>

#include "HardwareTesting.h"
#include "desktop/protocol/PowerTransitions.h"
#include "desktop/server/MachineState.h"

namespace qw::test {
namespace {

using desktop::server::MachineState;

struct Refusal {
    std::vector<SettingChange> changes;
    const char* named;  // the setting the reason names
};

TEST(MachineState, RefusesOutOfRangeAndInconsistentSettingsNamingThemAndChangesNothing) {
    TestMachine tm;
    const Refusal cases[] = {
        {{Set("display.brightness", "9")}, "display.brightness"},
        {{Set("power.ac", "solar")}, "power.ac"},
        {{Set("battery1.remaining", "48001")}, "battery1.remaining"},
        {{Set("battery1.full_capacity", "30000")}, "battery1.full_capacity"},
        {{Set("processor.level", "9")}, "processor.level"},
        {{Set("processor.levels", "4")}, "processor.levels"},
        {{Set("cooling.method", "3")}, "cooling.method"},
        {{Set("ehss.window", "65536")}, "ehss.window"},
        {{Set("processor.load_script", "10 200")}, "processor.load_script"},
        {{Set("nosuch.key", "1")}, "nosuch.key"},
        {{Set("brightness", "1")}, "brightness"},
        {{Set("battery3.remaining", "100")}, "battery3"},
        {{Remove("battery4")}, "battery4"},
        {{Remove("power")}, "power"},
        // The good first change goes with the refused second one.
        {{Set("power.ac", "battery"), Set("battery1.remaining", "-1")}, "battery1.remaining"},
    };
    std::string before = tm.ReadFile("machine.ini");
    MachineState state(tm.Dir() / "machine.ini");
    for (const Refusal& c : cases) {
        std::string reason;
        bool powerChanged = true;
        EXPECT_FALSE(state.Change(c.changes, &reason, &powerChanged)) << c.named;
        EXPECT_NE(reason.find(c.named), std::string::npos) << reason;
        EXPECT_FALSE(powerChanged);
    }
    EXPECT_EQ(tm.ReadFile("machine.ini"), before);
    EXPECT_EQ(state.Facts().acLine, 1u);
    EXPECT_EQ(state.Facts().batteries.at(0).remaining, 37440u);
}

TEST(MachineState, WritesChangesIntoMachineIniKeepingItsComments) {
    TestMachine tm;
    MachineState state(tm.Dir() / "machine.ini");
    std::string reason;
    bool powerChanged = false;
    ASSERT_TRUE(state.Change({Set("power.ac", "battery"), Set("battery1.remaining", "24000")},
                             &reason, &powerChanged))
        << reason;
    EXPECT_TRUE(powerChanged);
    std::string ini = tm.ReadFile("machine.ini");
    EXPECT_NE(ini.find("ac = battery\n"), std::string::npos);
    EXPECT_NE(ini.find("remaining = 24000\n"), std::string::npos);
    EXPECT_NE(ini.find("; An emulated notebook."), std::string::npos);
    // A machine booted later starts as this one was left.
    MachineState later(tm.Dir() / "machine.ini");
    EXPECT_EQ(later.Facts().acLine, 0u);
    EXPECT_EQ(later.Facts().batteries.at(0).remaining, 24000u);

    ASSERT_TRUE(state.Change({Set("display.brightness", "3")}, &reason, &powerChanged));
    EXPECT_FALSE(powerChanged) << "brightness is no power status";
}

TEST(MachineState, ABatteryPutInGetsATagNoBatteryHadAndRemovingTakesItsSection) {
    TestMachine tm;
    MachineState state(tm.Dir() / "machine.ini");
    std::string reason;
    bool powerChanged = false;
    ASSERT_TRUE(state.Change(SecondBattery("36000", "18000"), &reason, &powerChanged)) << reason;
    EXPECT_TRUE(powerChanged);
    auto batteries = state.Facts().batteries;
    ASSERT_EQ(batteries.size(), 2u);
    uint32_t tag = batteries[1].tag;
    EXPECT_NE(tag, 0u);
    EXPECT_NE(tag, batteries[0].tag);

    ASSERT_TRUE(state.Change({Remove("battery2")}, &reason, &powerChanged)) << reason;
    EXPECT_TRUE(powerChanged);
    EXPECT_EQ(state.Facts().batteries.size(), 1u);
    EXPECT_EQ(tm.ReadFile("machine.ini").find("[battery2]"), std::string::npos);
    ASSERT_TRUE(state.Change(SecondBattery("36000", "18000"), &reason, &powerChanged));
    EXPECT_NE(state.Facts().batteries.at(1).tag, tag) << "a new battery, a new tag";
}

TEST(MachineState, ReadsMachineIniAgainWhenAnotherWriterChangedIt) {
    TestMachine tm;
    MachineState state(tm.Dir() / "machine.ini");
    EXPECT_TRUE(state.Facts().hibernationFile);
    Machine(tm.Dir()).Set("power.hibernation", "0");  // as CallNtPowerInformation does
    EXPECT_FALSE(state.Facts().hibernationFile);
}

TEST(MachineState, SleepsOnlyWhereItCanAndWakesOnlyFromSleep) {
    TestMachine tm("power.s3 = 0");
    MachineState state(tm.Dir() / "machine.ini");
    std::string reason;
    bool pending = false;
    namespace p = desktop::proto;
    EXPECT_EQ(state.Transition(p::kPowerQuerySuspend, &reason, &pending),
              DWORD(ERROR_NOT_SUPPORTED));
    EXPECT_NE(reason.find("power.s3"), std::string::npos);
    Machine(tm.Dir()).Set("power.s3", "1");
    EXPECT_EQ(state.Transition(p::kPowerResume, &reason, &pending), DWORD(ERROR_INVALID_FUNCTION));
    EXPECT_EQ(state.Transition(p::kPowerQuerySuspend, &reason, &pending), 0u);
    EXPECT_FALSE(state.Asleep()) << "asking does not suspend";
    EXPECT_EQ(state.Transition(p::kPowerSuspend, &reason, &pending), 0u);
    EXPECT_TRUE(state.Asleep());
    EXPECT_EQ(state.Transition(p::kPowerSuspend, &reason, &pending), DWORD(ERROR_INVALID_FUNCTION));
    state.NotePowerChange();
    EXPECT_EQ(state.Transition(p::kPowerResume, &reason, &pending), 0u);
    EXPECT_TRUE(pending) << "the change while asleep is told on waking";
    EXPECT_FALSE(state.Asleep());
    // A critical suspend was never announced: waking from one needs no suspend.
    EXPECT_EQ(state.Transition(p::kPowerResumeCritical, &reason, &pending), 0u);
    EXPECT_FALSE(pending);
}

TEST(MachineState, ReplaysTheLoadScriptInTurnAndStartsOverWhenItChanges) {
    TestMachine tm("processor.load_script = 10 20 30");
    MachineState state(tm.Dir() / "machine.ini");
    std::vector<int32_t> seen;
    int32_t load = 0;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(state.NextLoad(&load));
        seen.push_back(load);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{10, 20, 30, 10}));
    Machine(tm.Dir()).Set("processor.load_script", "70 80");
    ASSERT_TRUE(state.NextLoad(&load));
    EXPECT_EQ(load, 70);
    Machine(tm.Dir()).Set("processor.load_script", "");
    EXPECT_FALSE(state.NextLoad(&load));
}

TEST(MachineState, KeepsTheNewestCallsOnly) {
    TestMachine tm;
    MachineState state(tm.Dir() / "machine.ini");
    for (size_t i = 0; i < MachineState::kMaxCalls + 5; ++i)
        state.Record({0, 1, "GetBrightness", {}, 1, {8}});
    auto calls = state.CallsAfter(0);
    ASSERT_EQ(calls.size(), MachineState::kMaxCalls);
    EXPECT_EQ(calls.front().seq, 6u);
    EXPECT_EQ(state.CallsAfter(calls.back().seq - 1).size(), 1u);
}

}  // namespace
}  // namespace qw::test
