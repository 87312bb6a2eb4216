// The emulated OS acting on what is in force: SetSuspendState, the battery alarms and
// the lid, as the windows of the program hear them and events.log records them.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <powrprof.h>
#include <unistd.h>
#include <winerror.h>
#include <winuser.h>

#include <vector>

#include "HardwareTesting.h"
#include "machine/PowerState.h"
#include "machine/RunningMachine.h"

namespace qw::test {
namespace {

std::vector<WPARAM> heard;
bool refuse = false;

LRESULT CALLBACK Listener(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_POWERBROADCAST) return DefWindowProcA(hwnd, msg, wp, lp);
    heard.push_back(wp);
    return wp == PBT_APMQUERYSUSPEND && refuse ? BROADCAST_QUERY_DENY : TRUE;
}

class EmulatedOs : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Listener;
        wc.lpszClassName = "OsListener";
        RegisterClassA(&wc);
        ASSERT_TRUE(CreateWindowExA(0, "OsListener", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, HWND(),
                                    HMENU(), HINSTANCE(), nullptr));
        heard.clear();
        refuse = false;
    }
    std::string Events() const { return tm.ReadFile("events.log"); }
    bool Logged(const std::string& part) const { return Events().find(part) != std::string::npos; }

    TestMachine tm;
};

using Heard = std::vector<WPARAM>;

TEST_F(EmulatedOs, SetSuspendStateAsksTheProgramsThenStandsBy) {
    SetLastError(kSentinel);
    ASSERT_TRUE(SetSuspendState(FALSE, FALSE, FALSE));
    EXPECT_EQ(GetLastError(), kSentinel);
    EXPECT_EQ(heard, (Heard{PBT_APMQUERYSUSPEND, PBT_APMSUSPEND}));
    EXPECT_TRUE(Logged(" pid=" + std::to_string(getpid()) +
                       " machine_tests suspend state=standby force=0 wake_events=1\n"))
        << Events();

    // Asleep already: the machine cannot suspend again.
    SetLastError(kSentinel);
    EXPECT_FALSE(SetSuspendState(FALSE, TRUE, FALSE));
    EXPECT_NE(GetLastError(), kSentinel);
    ASSERT_TRUE(machine::Resume().ok);

    // Forced: nobody is asked.
    heard.clear();
    ASSERT_TRUE(SetSuspendState(TRUE, TRUE, TRUE));
    EXPECT_EQ(heard, (Heard{PBT_APMSUSPEND}));
    EXPECT_TRUE(Logged(" suspend state=hibernate force=1 wake_events=0\n"));
}

TEST_F(EmulatedOs, AProgramThatRefusesCancelsAnUnforcedSuspend) {
    refuse = true;
    SetLastError(kSentinel);
    EXPECT_FALSE(SetSuspendState(FALSE, FALSE, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
    EXPECT_EQ(heard, (Heard{PBT_APMQUERYSUSPEND, PBT_APMQUERYSUSPENDFAILED}));
    // A forced one asks nobody, so nobody can refuse it.
    heard.clear();
    ASSERT_TRUE(SetSuspendState(FALSE, TRUE, FALSE));
    EXPECT_EQ(heard, (Heard{PBT_APMSUSPEND}));
}

TEST_F(EmulatedOs, HibernationNeedsTheHibernationFile) {
    Rewire(tm, {Set("power.hibernation", "0")});
    SetLastError(kSentinel);
    EXPECT_FALSE(SetSuspendState(TRUE, TRUE, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(SetSuspendState(FALSE, TRUE, FALSE)) << "standby is still possible";
}

// The battery policy in force with the given alarms (level 0: off).
void SetAlarms(DWORD lowLevel, POWER_ACTION_POLICY low, DWORD criticalLevel,
               POWER_ACTION_POLICY critical) {
    SYSTEM_POWER_POLICY dc{};
    ASSERT_EQ(power::ReadSystemPolicy(power::Side::kDc, &dc), 0);
    dc.DischargePolicy[DISCHARGE_POLICY_LOW].Enable = lowLevel != 0;
    dc.DischargePolicy[DISCHARGE_POLICY_LOW].BatteryLevel = lowLevel;
    dc.DischargePolicy[DISCHARGE_POLICY_LOW].PowerPolicy = low;
    dc.DischargePolicy[DISCHARGE_POLICY_CRITICAL].Enable = criticalLevel != 0;
    dc.DischargePolicy[DISCHARGE_POLICY_CRITICAL].BatteryLevel = criticalLevel;
    dc.DischargePolicy[DISCHARGE_POLICY_CRITICAL].PowerPolicy = critical;
    ASSERT_EQ(power::WriteSystemPolicy(power::Side::kDc, dc), 0);
}

constexpr POWER_ACTION_POLICY kTextOnly{PowerActionNone, 0, POWER_LEVEL_USER_NOTIFY_TEXT};

// The default battery holds 48000 mWh: N % of it.
SettingChange Charge(int percent) {
    return Set("battery1.remaining", std::to_string(percent * 480));
}

void Change(const std::vector<SettingChange>& changes) {
    machine::Outcome done = machine::ChangeRunning(changes);
    ASSERT_TRUE(done.ok) << done.message;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(EmulatedOs, TheLowAlarmGoesOffOncePerCrossingOnBatteriesOnly) {
    SetAlarms(10, kTextOnly, 0, {});
    const std::string line = " alarm low level=10 charge=";
    Change({Charge(5)});
    EXPECT_EQ(Count(Events(), line), 0) << "on mains nothing goes off";

    Change({Set("power.ac", "battery")});
    EXPECT_TRUE(Logged(line + "5 notify=text program=no action=none\n")) << Events();
    Change({Charge(4)});
    Change({Charge(10)});
    EXPECT_EQ(Count(Events(), line), 1) << "still below or at the level: no new crossing";

    Change({Charge(11)});
    Change({Charge(10)});
    EXPECT_TRUE(Logged(line + "10 notify=text program=no action=none\n")) << "reaching it counts";
    // A change of the power source arms it again.
    Change({Set("power.ac", "mains")});
    Change({Set("power.ac", "battery")});
    EXPECT_EQ(Count(Events(), line), 3) << Events();
    EXPECT_TRUE(heard == Heard(heard.size(), PBT_APMPOWERSTATUSCHANGE)) << "no action was taken";
}

struct ActionCase {
    const char* name;
    POWER_ACTION_POLICY policy;
    std::string line;   // after "alarm critical level=3 charge=2 "
    std::string taken;  // the action's events.log line, "" for none
    Heard heard;        // after the power-status broadcast
};

void PrintTo(const ActionCase& c, std::ostream* os) {
    *os << c.name;
}

class AlarmActions : public EmulatedOs, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(AlarmActions, TheCriticalAlarmTakesItsAction) {
    const ActionCase& c = GetParam();
    SetAlarms(10, kTextOnly, 3, c.policy);
    Change({Set("power.ac", "battery"), Charge(50)});
    heard.clear();
    Change({Charge(2)});
    // Both levels were crossed at once; both are told, the critical action is taken.
    EXPECT_TRUE(Logged(" alarm critical level=3 charge=2 " + c.line + "\n")) << Events();
    EXPECT_TRUE(Logged(" alarm low level=10 charge=2 notify=text program=no action=none\n"));
    if (!c.taken.empty()) {
        EXPECT_TRUE(Logged(" " + c.taken + "\n")) << Events();
    }
    EXPECT_EQ(Count(Events(), " action "), c.taken.empty() ? 0 : 1) << Events();
    Heard expected{PBT_APMPOWERSTATUSCHANGE};
    expected.insert(expected.end(), c.heard.begin(), c.heard.end());
    EXPECT_EQ(heard, expected);
}

constexpr DWORD kTextSound = POWER_LEVEL_USER_NOTIFY_TEXT | POWER_LEVEL_USER_NOTIFY_SOUND;

INSTANTIATE_TEST_SUITE_P(
    Actions, AlarmActions,
    ::testing::Values(ActionCase{"Standby",
                                 {PowerActionSleep, POWER_ACTION_QUERY_ALLOWED, kTextSound},
                                 "notify=text,sound program=no action=standby",
                                 "action standby result=started",
                                 {PBT_APMQUERYSUSPEND, PBT_APMSUSPEND}},
                      ActionCase{"CriticalHibernateAsksNobody",
                                 {PowerActionHibernate, POWER_ACTION_CRITICAL,
                                  POWER_LEVEL_USER_NOTIFY_EXEC},
                                 "notify=none program=yes action=hibernate",
                                 "action hibernate result=started",
                                 {PBT_APMSUSPEND}},
                      ActionCase{"ShutDown",
                                 {PowerActionShutdownOff, 0, POWER_LEVEL_USER_NOTIFY_SOUND},
                                 "notify=sound program=no action=shutdown",
                                 "action shutdown result=done",
                                 {}},
                      ActionCase{"None", kTextOnly, "notify=text program=no action=none", "", {}}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

TEST_F(EmulatedOs, HibernationWhereTheMachineCannotBecomesStandby) {
    Rewire(tm, {Set("power.hibernation", "0")});
    SetAlarms(0, {}, 3, {PowerActionHibernate, POWER_ACTION_CRITICAL, 0});
    Change({Set("power.ac", "battery"), Charge(50)});
    Change({Charge(3)});
    EXPECT_TRUE(Logged(" action standby result=started\n")) << Events();
    EXPECT_EQ(heard.back(), static_cast<WPARAM>(PBT_APMSUSPEND));
}

TEST_F(EmulatedOs, AWindowThatRefusesKeepsTheMachineAwake) {
    refuse = true;
    SetAlarms(10, {PowerActionSleep, POWER_ACTION_QUERY_ALLOWED, 0}, 0, {});
    Change({Set("power.ac", "battery"), Charge(8)});
    EXPECT_TRUE(Logged(" action standby result=refused\n")) << Events();
    EXPECT_EQ(heard.back(), static_cast<WPARAM>(PBT_APMQUERYSUSPENDFAILED));
}

TEST_F(EmulatedOs, ClosingTheLidTakesTheLidActionOfThePowerSource) {
    for (power::Side side : {power::Side::kAc, power::Side::kDc}) {
        SYSTEM_POWER_POLICY p{};
        ASSERT_EQ(power::ReadSystemPolicy(side, &p), 0);
        p.LidClose = side == power::Side::kAc ? POWER_ACTION_POLICY{PowerActionNone, 0, 0}
                                              : POWER_ACTION_POLICY{PowerActionSleep, 0, 0};
        ASSERT_EQ(power::WriteSystemPolicy(side, p), 0);
    }
    Change({Set("power.lid", "closed")});
    EXPECT_TRUE(Logged(" lid close source=mains action=none\n")) << Events();
    EXPECT_TRUE(heard.empty());
    Change({Set("power.lid", "open")});
    Change({Set("power.ac", "battery")});
    heard.clear();
    Change({Set("power.lid", "closed")});
    EXPECT_TRUE(Logged(" lid close source=battery action=standby\n")) << Events();
    EXPECT_EQ(heard, (Heard{PBT_APMQUERYSUSPEND, PBT_APMSUSPEND}));
    Change({Set("power.lid", "closed")});
    EXPECT_EQ(Count(Events(), " lid close "), 2) << "a closed lid closes once";
}

}  // namespace
}  // namespace qw::test
