#include "machine/Idle.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/EventsLog.h"
#include "kernel/Machine.h"
#include "machine/Drain.h"
#include "machine/EmulatedOs.h"
#include "machine/MachineLink.h"
#include "machine/PowerState.h"
#include "machine/RunningMachine.h"
#include "machine/SystemPowerStatus.h"

namespace qw::machine {
namespace proto = desktop::proto;

namespace {

constexpr uint32_t kOnBatteries = 0;
constexpr uint32_t kClockTakeStep = 3;  // ClockOp, desktop/server/MachineClock.h
constexpr uint32_t kClockMonitor = 4;

// The batteries' remaining capacities after `mwh` more (negative: drawn), the first
// battery drawn from first and charged first, each within its full capacity.
std::vector<proto::SettingChange> Recharge(const proto::HardwareFacts& facts,
                                           std::vector<double>* remaining, double mwh,
                                           int32_t rateMw) {
    for (size_t i = 0; i < remaining->size() && mwh != 0; ++i) {
        double full = facts.batteries[i].fullCapacity;
        double& r = (*remaining)[i];
        double moved = mwh < 0 ? std::max(mwh, -r) : std::min(mwh, full - r);
        r += moved;
        mwh -= moved;
    }
    std::vector<proto::SettingChange> changes;
    for (size_t i = 0; i < remaining->size(); ++i) {
        std::string slot = "battery" + std::to_string(facts.batteries[i].slot);
        changes.push_back(
            {slot + ".remaining", std::to_string(std::llround((*remaining)[i])), false});
        changes.push_back({slot + ".rate", std::to_string(rateMw), false});
    }
    return changes;
}

int Percent(const proto::HardwareFacts& facts, const std::vector<double>& remaining) {
    double full = 0, left = 0;
    for (size_t i = 0; i < remaining.size(); ++i) {
        full += facts.batteries[i].fullCapacity;
        left += remaining[i];
    }
    return full > 0 ? static_cast<int>(left * 100 / full) : -1;
}

// Whether the batteries going from `facts` to `remaining` bring the charge to the
// critical alarm's level, were the machine awake.
bool CrossesCritical(const proto::HardwareFacts& facts, const std::vector<double>& remaining,
                     const SYSTEM_POWER_POLICY& dc) {
    proto::HardwareFacts before = facts, after = facts;
    before.asleep = after.asleep = false;
    for (size_t i = 0; i < remaining.size() && i < after.batteries.size(); ++i)
        after.batteries[i].remaining = static_cast<uint32_t>(remaining[i]);
    for (const AlarmFiring& alarm : AlarmsCrossed(before, after, dc))
        if (alarm.index == DISCHARGE_POLICY_CRITICAL) return true;
    return false;
}

double Left(const proto::HardwareFacts& facts) {
    double left = 0;
    for (const proto::BatteryFacts& b : facts.batteries) left += b.remaining;
    return left;
}

// The machine's clock as local time, "2027-01-05T06:17:19".
std::string ClockText(int64_t ms) {
    time_t seconds = static_cast<time_t>(ms / 1000);
    struct tm parts {};
    localtime_r(&seconds, &parts);
    char text[40];
    strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return text;
}

// What the processor does in the second that starts at `ms`: the load script's value
// for that second (the script repeats; the performance counters replay it on their
// own), else the named load of [drain] load, else idle.
struct SecondLoad {
    int32_t percent;
    bool diskBusy;
};

SecondLoad LoadAt(const DrainModel& model, const proto::HardwareFacts& facts,
                  const std::string& named, int64_t ms) {
    if (!facts.load.empty()) {
        size_t index = static_cast<size_t>((ms / 1000) % static_cast<int64_t>(facts.load.size()));
        return {facts.load[index], false};
    }
    int32_t percent = NamedLoad(model, named);
    if (percent < 0) return {model.loadIdle, false};
    return {percent, named == "video"};
}

bool Crossed(int64_t idleBefore, int64_t idleAfter, DWORD seconds) {
    int64_t at = int64_t{seconds} * 1000;
    return seconds != 0 && idleBefore < at && at <= idleAfter;
}

}  // namespace

// What a step that writes only at whole percents left unwritten, and the batteries'
// capacities it was drawn from (a step of another process writes them anew).
namespace {

struct Carry {
    std::vector<uint32_t> basis;
    double mwh = 0;
};
Carry carried;

std::vector<uint32_t> Basis(const proto::HardwareFacts& facts) {
    std::vector<uint32_t> basis;
    for (const proto::BatteryFacts& b : facts.batteries) basis.push_back(b.remaining);
    return basis;
}

}  // namespace

void ActOnTime(const proto::ClockFacts& step, bool settle) {
    if (step.nowMs <= step.actedMs) return;
    proto::HardwareFacts facts;
    if (!Facts(&facts)) return;
    power::InForce inForce;
    if (power::ReadInForce(&inForce) != 0) return;
    // machine.ini as it is now: a long-lived process (desktopd's ticker) sees what
    // `machine set` changed meanwhile.
    DrainModel model;
    std::string named = "idle";
    if (Machine* machine = Machine::TryCurrent()) {
        std::ifstream in(machine->IniPath());
        std::stringstream text;
        text << in.rdbuf();
        try {
            MachineConfig config = MachineConfig::Parse(text.str(), "machine.ini");
            model = DrainModel::From(config);
            named = config.Text("drain", "load", "idle");
        } catch (const std::exception&) {
            model = DrainModel::From(machine->Config());
        }
    }

    // The disk stays off from an earlier step while the idle count goes on.
    const SYSTEM_POWER_POLICY& start = facts.acLine == kOnBatteries ? inForce.dc : inForce.ac;
    bool monitorOff = step.monitorOff;
    bool diskOff = !facts.asleep && start.SpindownTimeout != 0 &&
                   step.actedMs - step.lastInputMs >= int64_t{start.SpindownTimeout} * 1000;
    std::vector<double> remaining;
    for (const proto::BatteryFacts& b : facts.batteries) remaining.push_back(b.remaining);
    double pending = 0;  // mWh moved and not yet written
    if (carried.basis == Basis(facts)) pending = carried.mwh;
    carried = {};
    int shownPercent = Percent(facts, remaining);
    int32_t shownRate = facts.batteries.empty() ? 0 : facts.batteries.front().rate;

    for (int64_t t = step.actedMs; t < step.nowMs;) {
        int64_t next = std::min(step.nowMs, t + 1000);
        bool onBatteries = facts.acLine == kOnBatteries;
        const SYSTEM_POWER_POLICY& side = onBatteries ? inForce.dc : inForce.ac;
        // The idle count runs while the machine is awake, from the user's last input.
        if (!facts.asleep && next > step.lastInputMs) {
            int64_t before = std::max(t, step.lastInputMs) - step.lastInputMs;
            int64_t after = next - step.lastInputMs;
            if (!monitorOff && Crossed(before, after, side.VideoTimeout)) {
                monitorOff = true;
                events::Record(events::Line("idle monitor off")
                                   .Add("after", side.VideoTimeout)
                                   .Add("at", ClockText(next)));
                proto::ClockFacts ignored;
                ClockControl({kClockMonitor, 0, 0, true}, &ignored);
            }
            if (!diskOff && Crossed(before, after, side.SpindownTimeout)) {
                diskOff = true;
                events::Record(events::Line("idle disk off")
                                   .Add("after", side.SpindownTimeout)
                                   .Add("at", ClockText(next)));
            }
            if (side.Idle.Action != PowerActionNone && Crossed(before, after, side.IdleTimeout)) {
                events::Record(events::Line("idle")
                                   .Add("action", ActionName(side.Idle.Action))
                                   .Add("after", side.IdleTimeout)
                                   .Add("at", ClockText(next)));
                TakeAction(side.Idle);
                Facts(&facts);
            }
        }
        // The batteries over this second.
        if (!remaining.empty()) {
            DrainState state;
            state.sleep = facts.asleep ? Sleep::kStandby : Sleep::kAwake;
            state.monitorOff = monitorOff;
            state.diskOff = diskOff;
            state.brightness = facts.brightness;
            state.processorLevel = facts.processorLevel;
            state.processorLevels = facts.processorLevels;
            SecondLoad load = LoadAt(model, facts, named, t);
            state.loadPercent = load.percent;
            state.diskBusy = load.diskBusy && !diskOff;
            state.coolingMethod = facts.coolingMethod;
            state.voltageMv = facts.batteries.front().voltage;
            state.standbyDrainMa = facts.standbyDrain;
            state.hibernateDrainMa = facts.hibernateDrain;
            int32_t rate = onBatteries ? -DrawMw(model, state) : model.chargeMw;
            double mwh = double(rate) * double(next - t) / 3600000.0;
            pending += mwh;
            // Where the batteries stand with all that is not yet written.
            std::vector<double> after = remaining;
            Recharge(facts, &after, pending, rate);
            int percent = Percent(facts, after);
            bool full = !onBatteries && after == remaining;
            // Written at each whole percent, so the alarms go off at their levels, and at
            // the end of the step when it settles (a step of the ticker writes only a new
            // rate there and carries the rest to its next step: a status that changes
            // every second would be broadcast every second).
            if (full) {
                rate = 0;
                pending = 0;  // nothing more goes in
            }
            bool last = next == step.nowMs;
            if (percent != shownPercent || (last && (settle || rate != shownRate))) {
                std::vector<proto::SettingChange> changes =
                    Recharge(facts, &remaining, pending, rate);
                pending = 0;
                shownPercent = percent;
                shownRate = rate;
                // The battery coming to its critical level wakes a machine that stands
                // by, so that the critical alarm goes off and takes its action.
                if (facts.asleep && onBatteries && CrossesCritical(facts, remaining, inForce.dc)) {
                    events::Record(events::Line("wake critical")
                                       .Add("charge", Percent(facts, remaining))
                                       .Add("at", ClockText(next)));
                    Resume();
                    Facts(&facts);
                }
                proto::HardwareFacts before = facts;
                ChangeRunning(changes);
                Facts(&facts);
                // When on the clock the alarms went off and the battery ran out (the
                // alarms' own lines tell what they did, not when).
                if (!before.asleep)
                    for (const AlarmFiring& alarm : AlarmsCrossed(before, facts, inForce.dc))
                        events::Record(events::Line("alarm time")
                                           .Add("alarm", alarm.index == DISCHARGE_POLICY_CRITICAL
                                                             ? "critical"
                                                             : "low")
                                           .Add("charge", alarm.charge)
                                           .Add("at", ClockText(next)));
                if (onBatteries && Left(before) > 0 && Left(facts) == 0)
                    events::Record(events::Line("battery empty").Add("at", ClockText(next)));
            }
        }
        t = next;
    }
    if (pending != 0) carried = {Basis(facts), pending};
}

bool ActOnClock(bool settle) {
    int lock = -1;
    if (Machine* machine = Machine::TryCurrent()) {
        lock = open((machine->Dir() / "clock.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock >= 0)
            while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    proto::ClockFacts step;
    bool reached = ClockControl({kClockTakeStep, 0, 0, false}, &step);
    if (reached) ActOnTime(step, settle);
    if (lock >= 0) close(lock);
    return reached;
}

}  // namespace qw::machine
