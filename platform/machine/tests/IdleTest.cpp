// The machine's clock moved on with `quellwatt time`: the idle times of the policy in
// force, the user's input restarting them, and the battery drained by the model.
#include <gtest/gtest.h>
#include <time.h>

#include <string>

#include "BootedMachine.h"
#include "HardwareTesting.h"
#include "machine/PowerState.h"

namespace qw::test {
namespace {

// The battery policy in force: monitor off after 5 minutes, standby after 10.
void SetIdleTimes() {
    SYSTEM_POWER_POLICY dc{};
    ASSERT_EQ(power::ReadSystemPolicy(power::Side::kDc, &dc), 0);
    dc.VideoTimeout = 300;
    dc.SpindownTimeout = 0;
    dc.Idle = {PowerActionSleep, POWER_ACTION_QUERY_ALLOWED, 0};
    dc.IdleTimeout = 600;
    ASSERT_EQ(power::WriteSystemPolicy(power::Side::kDc, dc), 0);
}

long long NowMs(const BootedMachine& booted) {
    RunResult r = booted.Quellwatt({"--json", "time"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    size_t at = r.out.find("\"nowMs\":");
    return at == std::string::npos ? -1 : std::stoll(r.out.substr(at + 8));
}

// The machine's clock `minutes` after `start`, as events.log gives it.
std::string At(long long start, int minutes) {
    time_t seconds = static_cast<time_t>(start / 1000 + minutes * 60);
    struct tm parts {};
    localtime_r(&seconds, &parts);
    char text[40];
    strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return text;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(Idle, TheMonitorGoesOffAndTheMachineStandsByAtTheIdleTimesInputRestartsThem) {
    BootedMachine booted;
    SetIdleTimes();
    auto q = [&](std::vector<std::string> args) {
        RunResult r = booted.Quellwatt(args);
        EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
        return r.out;
    };
    auto events = [&] { return booted.Machine().ReadFile("events.log"); };
    q({"time", "run", "--speed", "0"});
    q({"power", "battery"});
    long long start = NowMs(booted);

    q({"time", "advance", "4m"});
    q({"ui", "move", "10", "10"});  // the user at 4 minutes
    q({"time", "advance", "4m"});
    EXPECT_EQ(events().find(" idle "), std::string::npos) << "idle for 4 minutes only";
    q({"time", "advance", "1m"});
    EXPECT_NE(events().find(" idle monitor off after=300 at=" + At(start, 9) + "\n"),
              std::string::npos)
        << events();
    EXPECT_NE(q({"time"}).find("\nmonitor: off\n"), std::string::npos);

    q({"ui", "move", "20", "20"});  // at 9 minutes: the monitor comes on, the count restarts
    EXPECT_NE(events().find(" monitor on by=input\n"), std::string::npos) << events();
    q({"time", "advance", "10m"});
    std::string log = events();
    EXPECT_NE(log.find(" idle monitor off after=300 at=" + At(start, 14) + "\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find(" idle action=standby after=600 at=" + At(start, 19) + "\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" action standby result=started\n"), std::string::npos) << log;
    EXPECT_EQ(Count(log, " idle action="), 1) << log;
    // Asleep the battery feeds only the standby drain: 500 mA at 11.1 V.
    EXPECT_NE(q({"machine", "show"}).find(", 11100 mV, rate -5550 mW\n"), std::string::npos);
}

// On batteries the charge falls by the model's draw and the alarms go off on the way;
// on mains it rises at the charge rate.
TEST(Idle, TheBatteryDrainsByTheModelAndChargesOnMains) {
    BootedMachine booted;
    auto q = [&](std::vector<std::string> args) {
        RunResult r = booted.Quellwatt(args);
        EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
        return r.out;
    };
    // No idle times: the machine stays awake with the monitor on.
    SYSTEM_POWER_POLICY dc{};
    ASSERT_EQ(power::ReadSystemPolicy(power::Side::kDc, &dc), 0);
    dc.VideoTimeout = dc.SpindownTimeout = dc.IdleTimeout = 0;
    dc.Idle = {PowerActionNone, 0, 0};
    ASSERT_EQ(power::WriteSystemPolicy(power::Side::kDc, dc), 0);
    q({"time", "run", "--speed", "0"});
    q({"power", "battery"});
    q({"time", "advance", "1h"});
    // Awake and idle at full brightness and level: 4500 + 700 + 4800 + 1000 + 20000 x 2 %
    // + 900 = 12300 mW for an hour, from 37440 mWh.
    std::string show = q({"machine", "show"});
    EXPECT_NE(show.find("battery 1: 52 % (25140 of 48000 mWh), 11100 mV, rate -12300 mW\n"),
              std::string::npos)
        << show;

    q({"power", "ac"});
    q({"time", "advance", "30m"});
    show = q({"machine", "show"});
    EXPECT_NE(show.find("battery 1: 83 % (40140 of 48000 mWh), 11100 mV, rate 30000 mW\n"),
              std::string::npos)
        << show;
}

}  // namespace
}  // namespace qw::test
