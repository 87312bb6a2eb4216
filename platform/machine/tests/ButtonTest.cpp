// The power and sleep buttons taking their actions of the policy in force, as the
// windows of the program hear them and events.log records them.
#include <gtest/gtest.h>
#include <winuser.h>

#include <vector>

#include "HardwareTesting.h"
#include "machine/EmulatedOs.h"
#include "machine/PowerState.h"
#include "machine/RunningMachine.h"

namespace qw::test {
namespace {

std::vector<WPARAM> told;

LRESULT CALLBACK Listener(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_POWERBROADCAST) told.push_back(wp);
    return msg == WM_POWERBROADCAST ? TRUE : DefWindowProcA(hwnd, msg, wp, lp);
}

using Heard = std::vector<WPARAM>;

struct ButtonCase {
    const char* name;
    machine::Button button;
    bool onBatteries;
    POWER_ACTION_POLICY policy;
    std::string line;    // the button's events.log line, after the pid and program
    std::string action;  // the action's line, "" for none
    Heard heard;
};

void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}

class ButtonMachine : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Listener;
        wc.lpszClassName = "ButtonListener";
        RegisterClassA(&wc);
        ASSERT_TRUE(CreateWindowExA(0, "ButtonListener", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                                    HWND(), HMENU(), HINSTANCE(), nullptr));
    }
    // The sleep state lasts as long as the process's desktop: wake it for the next case.
    void TearDown() override { machine::Resume(); }
    std::string Events() const { return tm.ReadFile("events.log"); }
    TestMachine tm;
};

class Buttons : public ButtonMachine, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(Buttons, TheButtonTakesItsActionOfThePresentSide) {
    const ButtonCase& c = GetParam();
    // The other side and the other button do nothing, so only this one can act.
    for (power::Side side : {power::Side::kAc, power::Side::kDc}) {
        SYSTEM_POWER_POLICY p{};
        ASSERT_EQ(power::ReadSystemPolicy(side, &p), 0);
        p.PowerButton = p.SleepButton = {PowerActionNone, 0, 0};
        if ((side == power::Side::kDc) == c.onBatteries)
            (c.button == machine::Button::kPower ? p.PowerButton : p.SleepButton) = c.policy;
        ASSERT_EQ(power::WriteSystemPolicy(side, p), 0);
    }
    if (c.onBatteries) {
        ASSERT_TRUE(machine::ChangeRunning({Set("power.ac", "battery")}).ok);
    }
    told.clear();
    std::string why;
    ASSERT_TRUE(machine::PressButton(c.button, &why)) << why;
    std::string events = Events();
    EXPECT_NE(events.find(" machine_tests " + c.line + "\n"), std::string::npos) << events;
    if (c.action.empty()) {
        EXPECT_EQ(events.find(" action "), std::string::npos) << events;
    } else {
        EXPECT_NE(events.find(" action " + c.action + "\n"), std::string::npos) << events;
    }
    EXPECT_EQ(told, c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, Buttons,
    ::testing::Values(ButtonCase{"PowerStandsByOnBatteries",
                                 machine::Button::kPower,
                                 true,
                                 {PowerActionSleep, POWER_ACTION_QUERY_ALLOWED, 0},
                                 "button power source=battery action=standby",
                                 "standby result=started",
                                 {PBT_APMQUERYSUSPEND, PBT_APMSUSPEND}},
                      ButtonCase{"PowerShutsDownTheXpWay",
                                 machine::Button::kPower,
                                 false,
                                 {PowerActionNone, 0, POWER_USER_NOTIFY_SHUTDOWN},
                                 "button power source=mains action=shutdown",
                                 "shutdown result=done",
                                 {}},
                      ButtonCase{"PowerAsks",
                                 machine::Button::kPower,
                                 false,
                                 {PowerActionNone, 0, POWER_USER_NOTIFY_BUTTON},
                                 "button power source=mains action=ask",
                                 "ask result=asked",
                                 {}},
                      ButtonCase{"SleepHibernatesAskingNobody",
                                 machine::Button::kSleep,
                                 true,
                                 {PowerActionHibernate, POWER_ACTION_CRITICAL, 0},
                                 "button sleep source=battery action=hibernate",
                                 "hibernate result=started",
                                 {PBT_APMSUSPEND}},
                      ButtonCase{"SleepShutsDown",
                                 machine::Button::kSleep,
                                 false,
                                 {PowerActionShutdownOff, 0, 0},
                                 "button sleep source=mains action=shutdown",
                                 "shutdown result=done",
                                 {}},
                      ButtonCase{"SleepDoesNothing",
                                 machine::Button::kSleep,
                                 false,
                                 {PowerActionNone, 0, 0},
                                 "button sleep source=mains action=none",
                                 "",
                                 {}}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST_F(ButtonMachine, AnyButtonWakesTheMachineAndTheSleepButtonNeedsOne) {
    ASSERT_TRUE(machine::Suspend(false, false).ok);
    std::string why;
    ASSERT_TRUE(machine::PressButton(machine::Button::kPower, &why)) << why;
    EXPECT_NE(tm.ReadFile("events.log").find(" button power source=mains action=wake\n"),
              std::string::npos);
    EXPECT_FALSE(machine::Resume().ok) << "the machine is awake again";

    Rewire(tm, {Set("power.sleep_button", "0")});
    EXPECT_FALSE(machine::PressButton(machine::Button::kSleep, &why));
    EXPECT_EQ(why, "the machine has no sleep button");
}

}  // namespace
}  // namespace qw::test
