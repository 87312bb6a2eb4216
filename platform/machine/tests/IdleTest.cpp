// The machine's clock moved on with `quellwatt time`: the idle times of the policy in
// force, the user's input restarting them, and the battery drained by the model.
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <string>
#include <thread>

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

// events.log once it holds `part`, or what it holds when `seconds` of real time passed.
std::string WaitForEvent(const BootedMachine& booted, const std::string& part, int seconds = 20) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        std::string log = booted.Machine().ReadFile("events.log");
        if (log.find(part) != std::string::npos || std::chrono::steady_clock::now() > deadline)
            return log;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Within one long step the alarms go off at the clock's time their level is reached.
TEST(Idle, AnAlarmGoesOffWhenItsLevelIsReachedWithinAStep) {
    BootedMachine booted("battery1.remaining = 5800");
    auto q = [&](std::vector<std::string> args) {
        RunResult r = booted.Quellwatt(args);
        EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
        return r.out;
    };
    SYSTEM_POWER_POLICY dc{};
    ASSERT_EQ(power::ReadSystemPolicy(power::Side::kDc, &dc), 0);
    dc.VideoTimeout = dc.SpindownTimeout = dc.IdleTimeout = 0;
    dc.Idle = {PowerActionNone, 0, 0};
    ASSERT_EQ(power::WriteSystemPolicy(power::Side::kDc, dc), 0);
    q({"time", "run", "--speed", "0"});
    q({"power", "battery"});
    long long start = NowMs(booted);
    q({"time", "advance", "1h"});
    std::string log = booted.Machine().ReadFile("events.log");
    // The charge shows 10 % below 5280 of 48000 mWh: 520 mWh at 12300 mW, the 153rd second.
    size_t at = log.find(" alarm time alarm=low charge=10 at=");
    ASSERT_NE(at, std::string::npos) << log;
    std::string when = log.substr(at + 35, 19);
    EXPECT_TRUE(when == At(start + 153000, 0) || when == At(start + 152000, 0)) << when << "\n"
                                                                                << log;
    EXPECT_NE(log.find(" alarm low level=10 charge=10 "), std::string::npos) << log;
}

// Nobody reads or moves the clock: desktopd's own ticker acts as the time passes.
TEST(Idle, LeftAloneTheMachineActsByItselfAtTheClocksSpeed) {
    BootedMachine booted;
    auto q = [&](std::vector<std::string> args) {
        RunResult r = booted.Quellwatt(args);
        EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
        return r.out;
    };
    SetIdleTimes();
    q({"time", "run", "--speed", "0"});
    q({"power", "battery"});
    q({"ui", "move", "10", "10"});
    long long start = NowMs(booted);
    // 2000 times real time: monitor off after 5 minutes, standby after 10.
    q({"time", "run", "--speed", "2000"});
    std::string log = WaitForEvent(booted, " action standby result=started\n");
    q({"time", "run", "--speed", "0"});
    size_t off = log.find(" idle monitor off after=300 at=");
    ASSERT_NE(off, std::string::npos) << log;
    // The second in which the count crossed five minutes ends the step that saw it.
    std::string at = log.substr(off + 31, 19);
    EXPECT_TRUE(at == At(start, 5) || at == At(start + 1000, 5)) << at << "\n" << log;
    EXPECT_NE(log.find(" idle action=standby after=600 at="), std::string::npos) << log;
    EXPECT_EQ(Count(log, " idle action="), 1) << log;
}

TEST(Idle, AtRealTimeTheMonitorGoesOffAfterItsIdleTime) {
    BootedMachine booted;
    SYSTEM_POWER_POLICY ac{};
    ASSERT_EQ(power::ReadSystemPolicy(power::Side::kAc, &ac), 0);
    ac.VideoTimeout = 1;
    ASSERT_EQ(power::WriteSystemPolicy(power::Side::kAc, ac), 0);
    ASSERT_EQ(booted.Quellwatt({"ui", "move", "10", "10"}).exitCode, 0);
    std::string log = WaitForEvent(booted, " idle monitor off after=1 at=");
    EXPECT_NE(log.find(" idle monitor off after=1 at="), std::string::npos) << log;
}

// The live drain follows what the processor is doing: the load script, second by
// second, else the named load of [drain] load, else the idle load.
TEST(Idle, TheLiveDrainFollowsTheLoadScriptOrTheNamedLoad) {
    // An hour awake at full brightness and level from 37440 mWh: 4500 + 700 + 4800 + 1000
    // + 900 (the disk spinning) = 11900 mW, and 20000 mW x the load; video reads the disk
    // (1400 mW).
    struct Case {
        const char* key;
        const char* value;
        long remaining;  // mWh, give or take the whole mWh written at each percent
    } cases[] = {
        {"drain.load", "office", 23140},            // 14300 mW
        {"drain.load", "video", 16040},             // 21400 mW
        {"drain.load", "idle", 25140},              // 12300 mW
        {"processor.load_script", "50 10", 19540},  // 21900 and 13900 mW, second by second
    };
    BootedMachine booted;
    auto q = [&](std::vector<std::string> args) {
        RunResult r = booted.Quellwatt(args);
        EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
        return r.out;
    };
    SYSTEM_POWER_POLICY dc{};
    ASSERT_EQ(power::ReadSystemPolicy(power::Side::kDc, &dc), 0);
    dc.VideoTimeout = dc.SpindownTimeout = dc.IdleTimeout = 0;
    dc.Idle = {PowerActionNone, 0, 0};
    ASSERT_EQ(power::WriteSystemPolicy(power::Side::kDc, dc), 0);
    q({"time", "run", "--speed", "0"});
    q({"power", "battery"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + std::string(" = ") + c.value);
        q({"machine", "set", "processor.load_script", ""});
        q({"machine", "set", c.key, c.value});
        q({"machine", "set", "battery1.remaining", "37440"});
        q({"time", "advance", "1h"});
        std::string show = q({"machine", "show"});
        size_t at = show.find("battery 1: ");
        ASSERT_NE(at, std::string::npos) << show;
        at = show.find('(', at);
        EXPECT_NEAR(std::stol(show.substr(at + 1)), c.remaining, 2) << show;
    }
}

}  // namespace
}  // namespace qw::test
