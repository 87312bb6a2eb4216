// quellwatt time [run --speed N | advance DURATION]: the machine's clock, which the
// emulated OS's idle times and battery drain follow (machine/Idle.h). Each form then
// acts on the time that passed since the clock was last acted on.
#include <time.h>

#include <cstdio>
#include <iostream>

#include "Command.h"
#include "HardwareAccess.h"
#include "machine/Idle.h"
#include "machine/MachineLink.h"

namespace qw::cli {
namespace {

// Operation codes passed to Control. kRead changes nothing, kRun uses only the speed and kAdvance
// only the duration, so Control defaults the other values to 0.
enum : uint32_t { kRead = 0, kRun = 1, kAdvance = 2 };

// "30m", "90s", "2h", "1500ms"; -1 when it is none of these.
int64_t Duration(const std::string& text) {
    size_t used = 0;
    long long n = -1;
    try {
        n = std::stoll(text, &used);
    } catch (const std::exception&) {
        return -1;
    }
    // Whatever follows the digits must be exactly one of the units. "90s" gives 90 and "s", so
    // 90000; "1.5h" stops at the point, leaves ".5h" and yields -1, as does a bare "90".
    std::string unit = text.substr(used);
    if (n < 0) return -1;
    if (unit == "ms") return n;
    if (unit == "s") return n * 1000;
    if (unit == "m") return n * 60000;
    if (unit == "h") return n * 3600000;
    return -1;
}

// Drops the milliseconds and formats in the local time zone of the process running the command.
std::string Local(int64_t ms) {
    time_t seconds = static_cast<time_t>(ms / 1000);
    struct tm parts {};
    localtime_r(&seconds, &parts);
    char text[40];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// One round trip to the machine's clock. The facts it returns are used only by the final read in
// Run; the other callers need just the failure check.
proto::ClockFacts Control(uint32_t op, uint32_t speed = 0, int64_t advance = 0) {
    proto::ClockFacts clock;
    if (!machine::ClockControl({op, speed, advance, false}, &clock))
        throw Failure("the machine's clock cannot be reached");
    return clock;
}

// All three forms end in the same steps: act on the passed time, read the clock, print it. The
// branches only change the clock beforehand, so bare "time" skips them all.
int Run(const std::vector<std::string>& args, const Options& options) {
    HardwareAccess hardware;
    hardware.RequireRunning("time");
    if (args.size() == 3 && args[0] == "run" && args[1] == "--speed") {
        size_t used = 0;
        long speed = -1;
        try {
            speed = std::stol(args[2], &used);
        } catch (const std::exception&) {
        }
        // Both tests are needed. "5x" converts to 5 but uses one of two characters, and an empty
        // argument matches the length 0 yet leaves speed at -1.
        if (used != args[2].size() || speed < 0 || speed > 100000)
            throw UsageError("--speed needs a number from 0 (stepped) to 100000");
        // The time run so far at the old speed is acted on first.
        machine::ActOnClock();
        Control(kRun, static_cast<uint32_t>(speed));
    } else if (args.size() == 2 && args[0] == "advance") {
        int64_t ms = Duration(args[1]);
        // Zero is refused along with the -1 that Duration gives for malformed text. The upper
        // bound is 366 days, 31622400000 ms.
        if (ms <= 0 || ms > int64_t{1000} * 3600 * 24 * 366)
            throw UsageError("advance needs a duration such as 90s, 30m or 2h (at most a year)");
        Control(kAdvance, 0, ms);
    } else if (!args.empty()) {
        throw UsageError("time takes run --speed N or advance DURATION");
    }
    // Runs before the read so that the printed facts, such as the monitor's state, already include
    // what the passed time caused.
    if (!machine::ActOnClock()) throw Failure("the machine's clock cannot be reached");
    proto::ClockFacts clock = Control(kRead);
    // Whole seconds, rounded down: 90500 ms since the last input prints as 90.
    int64_t idle = (clock.nowMs - clock.lastInputMs) / 1000;
    if (options.json)
        std::cout << "{\"now\":" << JsonString(Local(clock.nowMs)) << ",\"nowMs\":" << clock.nowMs
                  << ",\"speed\":" << clock.speed << ",\"idleSeconds\":" << idle
                  << ",\"monitor\":" << (clock.monitorOff ? "\"off\"" : "\"on\"") << "}\n";
    else
        std::cout << "time: " << Local(clock.nowMs) << "\n"
                  << "speed: " << (clock.speed == 0 ? "stepped" : std::to_string(clock.speed))
                  << "\nidle: " << idle << " s\n"
                  << "monitor: " << (clock.monitorOff ? "off" : "on") << "\n";
    return kOk;
}

Registration registration{
    {"time",
     "time\tthe machine's clock, its speed and the idle count\n"
     "time run --speed N\trun the clock N times real time (0: only when advanced)\n"
     "time advance DURATION\tmove the clock on (90s, 30m, 2h): idle times, drain, alarms "
     "act",
     Run}};

}  // namespace
}  // namespace qw::cli
