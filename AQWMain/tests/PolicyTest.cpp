/*
 * Runs CPolicy against an installed test notebook and checks what comes out: the APWR_POLICY it
 * builds, the hardware calls, the power scheme, the alarm task files and the traces. A typical
 * test stores a profile through CRegistry, lets Apply() turn it into a policy, and compares
 * GetLastPolicy() with the expected codes. Differences are measured against the policy applied
 * before, so call order within a test matters, and some tables carry the machine's state from one
 * row to the next. Near the end a small window records the profile-change messages, and the last
 * test answers a message box by script.
 */
#include <AQWMessages.h>
#include <gtest/gtest.h>
#include <winuser.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "HardwareRecord.h"
#include "InstalledMachine.h"
#include "Policy.h"
#include "registry/Registry.h"
#include "testsupport/WriteCounter.h"

namespace aqwmain::test {
namespace {

using aqwmainctl::test::HardwareRecord;
using Traced = std::vector<std::string>;
using Edit = std::function<void(AQW_PROFILE_SETTING&)>;

// Every field set, so that each case changes what it names and nothing else.
void Base(AQW_PROFILE_SETTING& s) {
    // Similar fields get different values so that a mix-up shows: brightness is 6 on its own but
    // 7, 5, 3 and 1 by battery band, and the low and critical alarms differ in level, notice,
    // action and run flag.
    s.ulBrightnessByBattery = 0;
    s.usBrightness = 6;
    s.usBrightnessBattery1 = 7;
    s.usBrightnessBattery2 = 5;
    s.usBrightnessBattery3 = 3;
    s.usBrightnessBattery4 = 1;
    s.ulStandbyOn = 1;
    s.ulHibernateOn = 1;
    s.usProcessorControl = 0;
    s.usProcessorLevel = 6;
    s.usCooling = 1;
    s.usMonitorOffTime = 300;
    s.usHddOffTime = 600;
    s.usStandbyTime = 900;
    s.usHibernateTime = 1800;
    AQW_ACTION& a = s.Action;
    a.usLidAction = 1;
    a.usPowerButtonAction = 4;
    a.usSleepButtonAction = 2;
    a.ulPasswordOnResume = 1;
    a.ulLowAlarmOn = 1;
    a.usLowLevel = 12;
    a.usLowNotify = 3;
    a.usLowAction = 1;
    a.usLowRunProgram = 1;
    a.ulCriticalAlarmOn = 1;
    a.usCriticalLevel = 4;
    a.usCriticalNotify = 2;
    a.usCriticalAction = 3;
    a.usCriticalRunProgram = 0;
}

// The policy that Base() gives on mains.
APWR_POLICY BasePolicy() {
    // Several codes change on the way from the profile. Processor control 0 becomes mode 2,
    // cooling 1 becomes 2 and lid 1 becomes 2; the password and run flags are inverted, so 1
    // becomes 0. ulModifyFlag stays 0 here, and a test that compares whole policies sets it first.
    APWR_POLICY p{};
    p.usBrightnessLevel = 6;
    p.usProcessorMode = 2;
    p.usProcessorSpeed = 6;
    p.usCoolingMethod = 2;
    p.ulVideoTimeout = 300;
    p.ulHddTimeout = 600;
    p.ulStandbyTimeout = 900;
    p.ulHibernateTimeout = 1800;
    p.usPowerButton = 4;
    p.usLidClose = 2;
    p.usSleepButton = 2;
    p.usPasswordResume = 0;
    p.usLowAlarmEnable = 1;
    p.usLowAlarmLevel = 12;
    p.usLowAlarmNotify = 3;
    p.usLowAlarmAction = 1;
    p.usLowAlarmProgram = 0;
    p.usCriticalAlarmEnable = 1;
    p.usCriticalAlarmLevel = 4;
    p.usCriticalAlarmNotify = 2;
    p.usCriticalAlarmAction = 3;
    p.usCriticalAlarmProgram = 1;
    return p;
}

// Puts the policy into one line of text so that a mismatch prints both sides in full. The
// comparison goes by this text, so a field added to APWR_POLICY is checked only once it is printed
// here too.
std::string Describe(const APWR_POLICY& p) {
    std::ostringstream s;
    s << "flags " << std::hex << p.ulModifyFlag << std::dec << " bright " << p.usBrightnessLevel
      << " mode " << p.usProcessorMode << " speed " << p.usProcessorSpeed << " cool "
      << p.usCoolingMethod << " times " << p.ulVideoTimeout << "/" << p.ulHddTimeout << "/"
      << p.ulStandbyTimeout << "/" << p.ulHibernateTimeout << " buttons " << p.usPowerButton << "/"
      << p.usLidClose << "/" << p.usSleepButton << " password " << p.usPasswordResume << " low "
      << p.usLowAlarmEnable << "/" << p.usLowAlarmLevel << "/" << p.usLowAlarmNotify << "/"
      << p.usLowAlarmAction << "/" << p.usLowAlarmProgram << " critical " << p.usCriticalAlarmEnable
      << "/" << p.usCriticalAlarmLevel << "/" << p.usCriticalAlarmNotify << "/"
      << p.usCriticalAlarmAction << "/" << p.usCriticalAlarmProgram;
    return s.str();
}

// What the hardware was told to change since `record` began: its Set calls.
std::vector<std::string> Told(const HardwareRecord& record) {
    std::vector<std::string> told;
    // Goes by the first three letters of the recorded call, so an empty result means that no Set
    // call was made, not that the hardware was left alone altogether.
    for (const std::string& call : record.Calls())
        if (call.compare(0, 3, "Set") == 0) told.push_back(call);
    return told;
}

using qw::test::WriteCounter;

// The resident manager's policy on an installed notebook after a successful start, with
// per-profile actions unless a test says otherwise.
class Policy : public ::testing::Test {
protected:
    explicit Policy(const std::string& settings = {}) : notebook_(settings) {}

    void SetUp() override {
        ASSERT_EQ(policy_.InitSystem(), 1);
        // Method 1 lets the actions stored in the profile count; with 0 the global block replaces
        // them, as a later test shows.
        ASSERT_NE(store_.SetActionSetupMethod(1), 0);
        // Comes last so that traces left by the start do not turn up in the exact trace lists the
        // tests compare.
        notebook_.ForgetTraces();
    }

    // Rewrites a profile from its factory state, with Base() and then `edit` applied.
    void Write(USHORT id, const Edit& edit = {}) {
        AQW_PROFILE p{};
        // Each call starts over, so edits do not add up: a test that wants to keep an earlier
        // change must repeat it in its next edit.
        ASSERT_NE(store_.ReadProfile(id, &p, 1), 0);
        Base(p.Profile);
        // Runs after Base(), which would otherwise overwrite the edit. The check is needed because
        // calling an empty std::function throws.
        if (edit) edit(p.Profile);
        ASSERT_NE(store_.WriteProfile(&p), 0);
    }
    USHORT StoredActive() {
        USHORT id = 0;
        EXPECT_NE(store_.GetActiveID(&id), 0);
        return id;
    }
    // Power source and charge as the main window reads them at a power broadcast.
    void PowerChanged(const std::vector<std::string>& command) {
        notebook_.Quellwatt(command);
        // Must follow the command, or the old state would be read. The result goes into the public
        // member that SelectStandard() decides by.
        ASSERT_EQ(policy_.ReadPowerSource(&policy_.m_ulPowerSource), 1);
        policy_.RefreshHoldTimes();
    }

    // Members are built in this order and destroyed in reverse, so the machine exists before the
    // store and the policy are constructed and outlives them both.
    InstalledMachine notebook_;
    CRegistry store_;
    CPolicy policy_;
};

// Each row changes Base() in one respect and BasePolicy() to match. Cooling, for example, runs
// backwards: 1, 2 and 3 become 2, 1 and 0, while the unknown 4 also gives 0 but leaves a trace.
TEST_F(Policy, EachProfileSettingBecomesItsPolicyCode) {
    const struct {
        const char* name;
        Edit edit;
        std::function<void(APWR_POLICY&)> want;
        // True for values outside the known range: these fall back to a fixed code and must leave
        // exactly one trace entry.
        bool traced;
    } cases[] = {
        {"base", {}, {}, false},
        {"fixed processor level", [](auto& s) { s.usProcessorControl = 1; },
         [](auto& p) { p.usProcessorMode = 1; }, false},
        {"unknown processor control", [](auto& s) { s.usProcessorControl = 2; },
         [](auto& p) { p.usProcessorMode = 0; }, true},
        {"cooling for performance", [](auto& s) { s.usCooling = 2; },
         [](auto& p) { p.usCoolingMethod = 1; }, false},
        {"cooling for maximum performance", [](auto& s) { s.usCooling = 3; },
         [](auto& p) { p.usCoolingMethod = 0; }, false},
        {"unknown cooling", [](auto& s) { s.usCooling = 4; },
         [](auto& p) { p.usCoolingMethod = 0; }, true},
        {"lid does nothing", [](auto& s) { s.Action.usLidAction = 0; },
         [](auto& p) { p.usLidClose = 0; }, false},
        {"lid hibernates", [](auto& s) { s.Action.usLidAction = 2; },
         [](auto& p) { p.usLidClose = 3; }, false},
        {"lid shuts down", [](auto& s) { s.Action.usLidAction = 3; },
         [](auto& p) { p.usLidClose = 4; }, false},
        {"lid code 4", [](auto& s) { s.Action.usLidAction = 4; }, [](auto& p) { p.usLidClose = 0; },
         true},
        {"power button asks", [](auto& s) { s.Action.usPowerButtonAction = 1; },
         [](auto& p) { p.usPowerButton = 1; }, false},
        {"unknown power button", [](auto& s) { s.Action.usPowerButtonAction = 5; },
         [](auto& p) { p.usPowerButton = 0; }, true},
        {"unknown sleep button", [](auto& s) { s.Action.usSleepButtonAction = 9; },
         [](auto& p) { p.usSleepButton = 0; }, true},
        {"no password", [](auto& s) { s.Action.ulPasswordOnResume = 0; },
         [](auto& p) { p.usPasswordResume = 1; }, false},
        {"unknown password flag", [](auto& s) { s.Action.ulPasswordOnResume = 2; },
         [](auto& p) { p.usPasswordResume = 1; }, true},
        {"low alarm off", [](auto& s) { s.Action.ulLowAlarmOn = 0; },
         [](auto& p) { p.usLowAlarmEnable = 0; }, false},
        {"critical alarm flag 2", [](auto& s) { s.Action.ulCriticalAlarmOn = 2; },
         [](auto& p) { p.usCriticalAlarmEnable = 0; }, true},
        {"unknown low notice", [](auto& s) { s.Action.usLowNotify = 4; },
         [](auto& p) { p.usLowAlarmNotify = 0; }, true},
        {"unknown critical action", [](auto& s) { s.Action.usCriticalAction = 4; },
         [](auto& p) { p.usCriticalAlarmAction = 0; }, true},
        {"run programs swapped",
         [](auto& s) {
             // Base() has these flags at 1 and 0. Turning both round shows that each program code
             // follows its own flag, inverted.
             s.Action.usLowRunProgram = 0;
             s.Action.usCriticalRunProgram = 1;
         },
         [](auto& p) {
             p.usLowAlarmProgram = 1;
             p.usCriticalAlarmProgram = 0;
         },
         false},
        {"unknown run flag", [](auto& s) { s.Action.usLowRunProgram = 2; },
         [](auto& p) { p.usLowAlarmProgram = 1; }, true},
        {"standby and hibernation off",
         [](auto& s) {
             // The times of 900 and 1800 s stay in the profile; the cleared flags alone must bring
             // both timeouts to 0.
             s.ulStandbyOn = 0;
             s.ulHibernateOn = 0;
         },
         [](auto& p) {
             p.ulStandbyTimeout = 0;
             p.ulHibernateTimeout = 0;
         },
         false},
        {"brightness by battery on mains", [](auto& s) { s.ulBrightnessByBattery = 1; },
         [](auto& p) { p.usBrightnessLevel = 7; }, false},
    };
    ASSERT_NE(store_.SetActiveID(3), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(3, c.edit);
        notebook_.ForgetTraces();
        // TRUE marks every group as changed, even without a difference. "Unknown cooling" yields
        // the same policy as the row before it, with cooling 0 in both, and MODIFY_ALL is still
        // expected.
        EXPECT_EQ(policy_.Apply(TRUE, FALSE), 1);
        APWR_POLICY want = BasePolicy();
        if (c.want) c.want(want);
        want.ulModifyFlag = MODIFY_ALL;
        EXPECT_EQ(Describe(policy_.GetLastPolicy()), Describe(want));
        EXPECT_EQ(notebook_.Traces(), c.traced ? Traced{"AQWMain/Policy.cpp 3"} : Traced{});
    }
}

TEST_F(Policy, StandbyAndHibernationOnlyWhereTheStoredMachineAllowsThem) {
    ASSERT_NE(store_.SetActiveID(3), 0);
    Write(3);
    notebook_.Quellwatt({"machine", "set", "power.s4", "0"});
    ASSERT_EQ(policy_.RefreshSoftwareInfo(), 1);
    EXPECT_EQ(policy_.Apply(FALSE, FALSE), 1);
    EXPECT_EQ(policy_.GetLastPolicy().ulStandbyTimeout, 900u);
    EXPECT_EQ(policy_.GetLastPolicy().ulHibernateTimeout, 0u);
    // Without a stored description neither is allowed.
    notebook_.Quellwatt(
        {"reg", "delete", "HKCU\\SOFTWARE\\ARVENTO\\Quellwatt", "/v", "ASystemInfo", "/f"});
    // No refresh comes between the deletion and this call, so Apply() itself has to cope with the
    // missing value: both timeouts become 0 and one trace is left.
    EXPECT_EQ(policy_.Apply(FALSE, FALSE), 1);
    EXPECT_EQ(policy_.GetLastPolicy().ulStandbyTimeout, 0u);
    EXPECT_EQ(policy_.GetLastPolicy().ulHibernateTimeout, 0u);
    EXPECT_EQ(notebook_.Traces(), Traced{"AQWMain/Policy.cpp 3"});
}

// The rows pin the band edges from both sides: above 75 % the first level holds, from 75 down to
// 51 the second, from 50 to 26 the third, and at 25 the fourth. An unknown charge counts as the
// first band. The rows build on each other, so their order matters.
TEST_F(Policy, OnBatteryTheChargeBandPicksTheBrightness) {
    ASSERT_NE(store_.SetActiveID(3), 0);
    Write(3, [](auto& s) { s.ulBrightnessByBattery = 1; });
    // Sends level 7 while still on mains. That is why the first row, on battery at 78 %, expects
    // no brightness call: the level is already 7.
    EXPECT_EQ(policy_.Apply(TRUE, FALSE), 1);
    HardwareRecord record;
    const struct {
        std::vector<std::string> change;
        USHORT level;
        std::vector<std::string> calls;  // what the hardware is told
    } cases[] = {
        {{"power", "battery"}, 7, {}},  // 78 %
        {{"battery", "charge", "76"}, 7, {}},
        {{"battery", "charge", "75"}, 5, {"SetBrightness(5) = 1"}},
        {{"battery", "charge", "51"}, 5, {}},
        {{"battery", "charge", "50"}, 3, {"SetBrightness(3) = 1"}},
        {{"battery", "charge", "26"}, 3, {}},
        {{"battery", "charge", "25"}, 1, {"SetBrightness(1) = 1"}},
        {{"battery", "remove", "1"}, 7, {"SetBrightness(7) = 1"}},  // charge unknown
        {{"battery", "add"}, 7, {}},
        {{"power", "ac"}, 7, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change.back());
        // Drops the calls of earlier rows, so that the list below holds just what this change
        // caused.
        record.Skip();
        PowerChanged(c.change);
        EXPECT_EQ(policy_.Apply(FALSE, FALSE), 1);
        EXPECT_EQ(policy_.GetLastPolicy().usBrightnessLevel, c.level);
        EXPECT_EQ(Told(record), c.calls);
    }
    // A single level holds on batteries too.
    Write(3);
    record.Skip();
    PowerChanged({"power", "battery"});
    // By charge band 10 % would give level 1. With the flag back at 0 the single level 6 is
    // expected, sent once because 7 was the last level.
    PowerChanged({"battery", "charge", "10"});
    EXPECT_EQ(policy_.Apply(FALSE, FALSE), 1);
    EXPECT_EQ(Told(record), std::vector<std::string>{"SetBrightness(6) = 1"});
    EXPECT_TRUE(notebook_.Traces().empty());
}

TEST_F(Policy, OnlyTheGroupsThatDifferAreSent) {
    ASSERT_NE(store_.SetActiveID(3), 0);
    Write(3);
    // Gives the later calls a policy to compare with. From here on each step changes one more
    // setting and expects just its group in ulModifyFlag.
    EXPECT_EQ(policy_.Apply(TRUE, FALSE), 1);
    const USHORT scheme = policy_.m_usArventoSchemeID;
    EXPECT_EQ(notebook_.SchemeFact(scheme, "monitor ac"), "5 min");
    HardwareRecord record;

    Write(3, [](auto& s) { s.usBrightness = 4; });
    EXPECT_EQ(policy_.Apply(FALSE, FALSE), 1);
    EXPECT_EQ(policy_.GetLastPolicy().ulModifyFlag, MODIFY_BRIGHTNESS);
    EXPECT_EQ(Told(record), std::vector<std::string>{"SetBrightness(4) = 1"});

    record.Skip();
    // Brightness 4 is repeated because Write() begins again from Base(). Without it the level
    // would return to 6 and the brightness group would be sent along with cooling.
    Write(3, [](auto& s) {
        s.usBrightness = 4;
        s.usCooling = 3;
    });
    EXPECT_EQ(policy_.Apply(FALSE, FALSE), 1);
    EXPECT_EQ(policy_.GetLastPolicy().ulModifyFlag, MODIFY_COOLING);
    EXPECT_EQ(Told(record), std::vector<std::string>{"SetCoolingMethod(3,0) = 1"});

    record.Skip();
    Write(3, [](auto& s) {
        s.usBrightness = 4;
        s.usCooling = 3;
        s.usMonitorOffTime = 600;
    });
    EXPECT_EQ(policy_.Apply(FALSE, FALSE), 1);
    EXPECT_EQ(policy_.GetLastPolicy().ulModifyFlag, MODIFY_SCHEME);
    // The monitor time belongs to the power scheme, so the change from 300 to 600 s shows there as
    // 10 min and not as a Set call.
    EXPECT_TRUE(Told(record).empty());
    EXPECT_EQ(notebook_.SchemeFact(scheme, "monitor ac"), "10 min");

    // The same again: nothing is sent, but the alarm tasks are parked and brought back
    // as the profile's run flags say (low runs its program, critical does not).
    InstalledMachine::Put(notebook_.Tasks(), {{kLowJob, "L"}, {kCriticalJob, "C"}});
    record.Skip();
    // Created after the profile was written, so the count of 0 below speaks of Apply() alone.
    WriteCounter writes;
    EXPECT_EQ(policy_.Apply(FALSE, FALSE), 1);
    EXPECT_EQ(policy_.GetLastPolicy().ulModifyFlag, 0u);
    EXPECT_TRUE(Told(record).empty());
    EXPECT_EQ(writes.Writes(), 0u);
    EXPECT_EQ(InstalledMachine::Present(notebook_.Tasks()),
              (Files{{kLowJob, "L"}, {"Critical3.job", "C"}}));

    // The scheme group on request.
    EXPECT_EQ(policy_.Apply(FALSE, TRUE), 1);
    EXPECT_EQ(policy_.GetLastPolicy().ulModifyFlag, MODIFY_SCHEME);
    EXPECT_TRUE(Told(record).empty());
    EXPECT_TRUE(notebook_.Traces().empty());
}

// A parked task carries its profile's number in its file name, the live one does not. Applying 3
// makes Low3.job live; applying 5 must first put L3 back under number 3, the profile applied
// before, and then bring in L5 and C5. Profile 3 has its critical run flag at 0, so no critical
// task is live until the switch.
TEST_F(Policy, SwitchingProfilesMovesTheAlarmTasksAlong) {
    ASSERT_NE(store_.SetActiveID(3), 0);
    Write(3);
    Write(5, [](auto& s) { s.Action.usCriticalRunProgram = 1; });
    InstalledMachine::Put(notebook_.Tasks(),
                          {{"Low3.job", "L3"}, {"Low5.job", "L5"}, {"Critical5.job", "C5"}});
    EXPECT_EQ(policy_.Apply(FALSE, FALSE), 1);
    EXPECT_EQ(policy_.GetAppliedID(), 3);
    EXPECT_EQ(InstalledMachine::Present(notebook_.Tasks()),
              (Files{{kLowJob, "L3"}, {"Low5.job", "L5"}, {"Critical5.job", "C5"}}));
    ASSERT_EQ(policy_.SetActive(5), 1);
    EXPECT_EQ(policy_.Apply(FALSE, FALSE), 1);
    EXPECT_EQ(policy_.GetAppliedID(), 5);
    EXPECT_EQ(InstalledMachine::Present(notebook_.Tasks()),
              (Files{{"Low3.job", "L3"}, {kLowJob, "L5"}, {kCriticalJob, "C5"}}));
}

TEST_F(Policy, GlobalActionsReplaceTheProfilesOwn) {
    ASSERT_NE(store_.SetActionSetupMethod(0), 0);
    // Zeroed as a whole because the block is compared byte by byte further down.
    AQW_ACTION global{};
    global.usLidAction = 2;
    global.usPowerButtonAction = 3;
    global.usSleepButtonAction = 0;
    global.ulPasswordOnResume = 0;
    global.ulLowAlarmOn = 1;
    global.usLowLevel = 20;
    global.usLowNotify = 1;
    global.usLowAction = 2;
    global.usLowRunProgram = 1;
    global.ulCriticalAlarmOn = 1;
    global.usCriticalLevel = 7;
    global.usCriticalNotify = 2;
    global.usCriticalAction = 3;
    global.usCriticalRunProgram = 1;
    ASSERT_NE(store_.WriteAction(&global), 0);
    ASSERT_NE(store_.SetActiveID(3), 0);
    Write(3, [](auto& s) {
        // The opposite of the global flags. Had the profile's own flags been used, no program
        // would run and the tasks numbered 0 would stay parked.
        s.Action.usLowRunProgram = 0;
        s.Action.usCriticalRunProgram = 0;
    });
    InstalledMachine::Put(notebook_.Tasks(),
                          {{"Low0.job", "L0"}, {"Critical0.job", "C0"}, {"Low3.job", "L3"}});

    EXPECT_EQ(policy_.Apply(TRUE, FALSE), 1);
    EXPECT_EQ(std::memcmp(&policy_.GetProfileImage().Profile.Action, &global, sizeof global), 0);
    const APWR_POLICY& p = policy_.GetLastPolicy();
    // The global values go through the same conversion as a profile's: lid 2 becomes 3, password 0
    // becomes 1 and the run flags of 1 become 0.
    EXPECT_EQ(p.usLidClose, 3);
    EXPECT_EQ(p.usPowerButton, 3);
    EXPECT_EQ(p.usSleepButton, 0);
    EXPECT_EQ(p.usPasswordResume, 1);
    EXPECT_EQ(p.usLowAlarmLevel, 20);
    EXPECT_EQ(p.usLowAlarmProgram, 0);
    EXPECT_EQ(p.usCriticalAlarmProgram, 0);
    // The global block's run flags bring in the tasks parked for all profiles.
    EXPECT_EQ(InstalledMachine::Present(notebook_.Tasks()),
              (Files{{kLowJob, "L0"}, {kCriticalJob, "C0"}, {"Low3.job", "L3"}}));
    const USHORT scheme = policy_.m_usArventoSchemeID;
    EXPECT_EQ(notebook_.SchemeFact(scheme, "lid ac"), "hibernate");
    EXPECT_EQ(notebook_.SchemeFact(scheme, "low alarm level"), "20 %");
    EXPECT_EQ(notebook_.SchemeFact(scheme, "low alarm program"), "yes");
}

// The processor mode by the software processor kind: none where the library does not
// control the speed.
struct ModeCase {
    const char* name;
    const char* settings;
    USHORT cpuType;
    USHORT automatic, fixed;  // the mode for control 0 and for control 1
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class ProcessorMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ProcessorMode, FollowsTheProcessorKind) {
    InstalledMachine notebook(GetParam().settings);
    CRegistry store;
    CPolicy policy;
    ASSERT_EQ(policy.InitSystem(), 1);
    // Checked before the modes, so that a wrongly recognised processor kind is reported as such
    // and not as a wrong mode.
    ASSERT_EQ(policy.m_SwInfo.usCpuType, GetParam().cpuType);
    ASSERT_NE(store.SetActionSetupMethod(1), 0);
    ASSERT_NE(store.SetActiveID(3), 0);
    for (USHORT control : {0, 1}) {
        AQW_PROFILE p{};
        // Reads the profile as stored and changes the control alone, so the second round differs
        // from the first in nothing else.
        ASSERT_NE(store.ReadProfile(3, &p), 0);
        p.Profile.usProcessorControl = control;
        ASSERT_NE(store.WriteProfile(&p), 0);
        EXPECT_EQ(policy.Apply(FALSE, FALSE), 1);
        EXPECT_EQ(policy.GetLastPolicy().usProcessorMode,
                  control == 0 ? GetParam().automatic : GetParam().fixed);
    }
}

// Kinds 17 and 18 give mode 2 for control 0 and mode 1 for control 1; kinds 0, 256 and 16 give 0
// for both. The names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ProcessorMode,
    ::testing::Values(ModeCase{"WindowsXp", "", 17, 2, 1},
                      ModeCase{"Windows2000", "os.major = 5\nos.minor = 0\nos.build = 2195", 18, 2,
                               1},
                      ModeCase{"NoProcessorControl", "processor.kind = 0", 0, 0, 0},
                      ModeCase{"SpeedStepOff", "processor.speed_step = 0", 256, 0, 0},
                      ModeCase{"Windows98",
                               "os.platform = windows\nos.major = 4\nos.minor = 10\n"
                               "os.build = 2222\nos.service_pack = A",
                               16, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ApplyBrightness() picks the level from the same bands as Apply(): 78 % gives 4, and 40 % lies in
// the third band and gives 2. The second call with FALSE sends nothing because level 2 is already
// set, while TRUE sends it again.
TEST_F(Policy, BrightnessAloneFollowsTheBatteryBand) {
    ASSERT_NE(store_.SetActiveID(2), 0);  // by battery 4-3-2-1
    PowerChanged({"power", "battery"});
    EXPECT_EQ(policy_.Apply(TRUE, FALSE), 1);
    EXPECT_EQ(policy_.GetLastPolicy().usBrightnessLevel, 4);
    HardwareRecord record;
    PowerChanged({"battery", "charge", "40"});
    EXPECT_EQ(policy_.ApplyBrightness(FALSE), 1);
    EXPECT_EQ(policy_.ApplyBrightness(FALSE), 1);
    EXPECT_EQ(Told(record), std::vector<std::string>{"SetBrightness(2) = 1"});
    EXPECT_EQ(policy_.GetLastPolicy().usBrightnessLevel, 2);
    record.Skip();
    EXPECT_EQ(policy_.ApplyBrightness(TRUE), 1);
    EXPECT_EQ(Told(record), std::vector<std::string>{"SetBrightness(2) = 1"});
}

// Argument 0 goes to level 8 and 1 back to the profile's 6. Repeating 0 makes no second hardware
// call, and the unknown 2 returns 0, leaves a trace and sends nothing.
TEST_F(Policy, TheProcessorLevelAtSuspendAndResume) {
    ASSERT_NE(store_.SetActiveID(3), 0);
    Write(3);
    EXPECT_EQ(policy_.Apply(TRUE, FALSE), 1);
    HardwareRecord record;
    EXPECT_EQ(policy_.SetProcessorLevel(0), 1);  // the highest of the 8 levels
    EXPECT_EQ(policy_.SetProcessorLevel(0), 1);
    EXPECT_EQ(policy_.GetLastPolicy().usProcessorSpeed, 8);
    EXPECT_EQ(policy_.SetProcessorLevel(1), 1);  // the profile's again
    EXPECT_EQ(policy_.GetLastPolicy().usProcessorSpeed, 6);
    EXPECT_EQ(policy_.SetProcessorLevel(2), 0);
    EXPECT_EQ(Told(record), (std::vector<std::string>{"SetCPULevel(8) = 1", "SetCPULevel(6) = 1"}));
    EXPECT_EQ(notebook_.Traces(), Traced{"AQWMain/Policy.cpp 3"});
}

// An unknown power source is treated like battery. Its row follows the one for mains, so the
// expected 5 is a real change from 4 and not left over from the first row.
TEST_F(Policy, TheStandardProfileOfThePowerSource) {
    ASSERT_NE(store_.SetACStandardID(4), 0);
    ASSERT_NE(store_.SetDCStandardID(5), 0);
    const struct {
        std::vector<std::string> change;
        USHORT active;
    } cases[] = {
        {{"power", "battery"}, 5},
        {{"power", "ac"}, 4},
        {{"machine", "set", "power.ac", "unknown"}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change.back());
        PowerChanged(c.change);
        EXPECT_EQ(policy_.SelectStandard(), 1);
        EXPECT_EQ(StoredActive(), c.active);
    }
    EXPECT_EQ(policy_.GetAppliedID(), 0);  // nothing applied
    // Set by hand to a source SelectStandard() does not accept: it must fail, leave one trace and
    // keep profile 5.
    policy_.m_ulPowerSource = 3;
    EXPECT_EQ(policy_.SelectStandard(), 0);
    EXPECT_EQ(StoredActive(), 5);
    EXPECT_EQ(notebook_.Traces(), Traced{"AQWMain/Policy.cpp 3"});
}

// The applet's main dialog, as far as the profile changes it hears of go.
class AppletWindow {
public:
    AppletWindow() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "AppletStandIn";
        EXPECT_NE(RegisterClassA(&wc), 0);
        hwnd_ = CreateWindowExA(0, "AppletStandIn", "Applet", WS_OVERLAPPED, 0, 0, 1, 1, HWND(),
                                HMENU(), HINSTANCE(), nullptr);
        EXPECT_TRUE(hwnd_);
        Heard().clear();
    }
    HWND Handle() const { return hwnd_; }
    void Close() { EXPECT_TRUE(DestroyWindow(hwnd_)); }
    // The profile numbers of the profile-change messages it was sent.
    static std::vector<WPARAM>& Heard() {
        // Static because the window procedure has no object to store into. The list therefore
        // outlives a window, and the constructor clears it.
        static std::vector<WPARAM> heard;
        return heard;
    }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        // Registering the same text yields the same message number throughout the session, so this
        // matches the sender's. A message with another lParam is not recorded.
        if (msg == RegisterWindowMessageA(AQW_MSG_PROFILE_CHANGE) && lp == 0) {
            Heard().push_back(wp);
            return 1;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    HWND hwnd_{};
};

// Going from mode 1 to 2 must not replace the remembered profile: mode 0 returns to 3, not to 7.
// Repeating a mode tells the applet nothing new, so six steps and the first SetActive(3) make just
// the four messages 3, 7, 8, 3. No message loop runs here, so they have to be sent, not posted.
TEST_F(Policy, PeakShiftReturnsToTheProfileActiveBeforeItBegan) {
    AppletWindow applet;
    policy_.SetAppletWnd(applet.Handle());
    ASSERT_EQ(policy_.SetActive(3), 1);
    EXPECT_EQ(policy_.Apply(FALSE, FALSE), 1);

    const struct {
        DWORD mode;
        int result;
        USHORT active;  // 7 and 8 are the installed peak-shift profiles
    } steps[] = {{1, 1, 7}, {1, 1, 7}, {2, 1, 8}, {0, 1, 3}, {0, 1, 3}, {3, 0, 3}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.mode);
        EXPECT_EQ(policy_.SetPeakShift(s.mode), s.result);
        EXPECT_EQ(StoredActive(), s.active);
        EXPECT_EQ(policy_.GetAppliedID(), s.active);
    }
    EXPECT_EQ(policy_.m_ulPeakShift, PEAK_SHIFT_NONE);
    EXPECT_EQ(AppletWindow::Heard(), (std::vector<WPARAM>{3, 7, 8, 3}));
    EXPECT_EQ(notebook_.Traces(), Traced{"AQWMain/Policy.cpp 3"});  // mode 3

    // A closed applet is forgotten without complaint.
    applet.Close();
    // The first change after the window is gone: it must still be stored, while the dead handle is
    // dropped.
    EXPECT_EQ(policy_.SetActive(2), 1);
    EXPECT_FALSE(policy_.GetAppletWnd());
    EXPECT_EQ(StoredActive(), 2);
    EXPECT_EQ(notebook_.Traces(), Traced{"AQWMain/Policy.cpp 3"});
}

// Compared to the last character, including the inner quotes and the two spaces at the end.
const char kRefusal[] =
    "В режимах пиковых нагрузок \"Батарея не заряжена\" или \"Питание от сети отключено\" "
    "профиль изменить НЕЛЬЗЯ.  ";

TEST_F(Policy, DuringPeakShiftTheUserIsToldThatTheProfileCannotChange) {
    std::string quoted = kRefusal;
    // Steps over both the new backslash and the quote it precedes; a smaller step would find the
    // same quote again without end. In a"b the quote moves from 1 to 2 and the search goes on at
    // 3.
    for (size_t at = 0; (at = quoted.find('"', at)) != std::string::npos; at += 2)
        quoted.insert(at, "\\");
    // The unnamed stream closes at the end of the statement, so the script is complete on disk
    // before a box can appear.
    std::ofstream(notebook_.Machine().Dir() / "user.script")
        << "expect \"" << quoted << "\" answer IDOK\n";

    EXPECT_EQ(policy_.GuardPeakShift(), 1);
    EXPECT_EQ(notebook_.Machine().ReadFile("events.log").find("box "), std::string::npos);

    ASSERT_EQ(policy_.SetPeakShift(1), 1);
    EXPECT_EQ(policy_.GuardPeakShift(), 0);
    // A box without owner, with the information icon, answered as the script expects.
    const std::string events = notebook_.Machine().ReadFile("events.log");
    EXPECT_NE(events.find("box answer id=1 owner=0x00000000"), std::string::npos) << events;
    EXPECT_NE(events.find("style=0x00000040 answer=IDOK by=script caption=\"Утилита ARVENTO "
                          "Quellwatt\" text=\"" +
                          quoted + "\"\n"),
              std::string::npos)
        << events;
    // Answering the box changes nothing: peak shift stays in mode 1 with its profile 7 active.
    EXPECT_EQ(StoredActive(), 7);
    EXPECT_EQ(policy_.m_ulPeakShift, 1u);
    EXPECT_TRUE(notebook_.Traces().empty());
}

}  // namespace
}  // namespace aqwmain::test
