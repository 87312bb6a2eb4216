#include "machine/DrainRun.h"

#include <algorithm>
#include <cstdio>

#include "machine/EmulatedOs.h"

namespace qw::machine {

RunLoad NamedRunLoad(const DrainModel& model, const std::string& name) {
    RunLoad load;
    load.name = name;
    load.percent = NamedLoad(model, name);
    load.idles = name == "idle";
    load.diskBusy = name == "video";
    return load;
}

std::string HoursMinutes(int64_t seconds) {
    if (seconds < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60));
    return text;
}

namespace {

uint32_t LevelFor(const RunSettings& s, const RunMachine& m, int32_t load) {
    uint32_t top = std::clamp<uint32_t>(s.processorLevel, 1, m.processorLevels);
    if (!s.processorAutomatic) return top;
    // The lowest level at which the load keeps the processor at most 80 % busy.
    uint32_t needed = static_cast<uint32_t>((int64_t{load} * m.processorLevels + 79) / 80);
    return std::clamp<uint32_t>(needed, 1, top);
}

uint32_t BrightnessAt(const RunSettings& s, int charge) {
    if (charge > 75) return s.brightness[0];
    if (charge > 50) return s.brightness[1];
    if (charge > 25) return s.brightness[2];
    return s.brightness[3];
}

bool Due(uint32_t after, uint32_t idle) {
    return after != 0 && idle >= after;
}

}  // namespace

RunResult RunOnBatteries(const DrainModel& model, const RunMachine& m, const RunSettings& s,
                         const RunLoad& load, uint32_t limitSeconds) {
    RunResult r;
    double remaining = m.capacityMwh;  // mWh
    auto charge = [&] {
        return m.capacityMwh == 0 ? 0 : static_cast<int>(remaining * 100 / m.capacityMwh);
    };
    auto note = [&](uint32_t at, const std::string& what) {
        r.events.push_back({at, charge(), what});
    };

    DrainState state;
    state.processorLevels = m.processorLevels;
    state.processorLevel = LevelFor(s, m, load.percent);
    state.loadPercent = load.percent;
    state.coolingMethod = s.coolingMethod;
    state.diskBusy = load.diskBusy;
    state.voltageMv = m.voltageMv;
    state.standbyDrainMa = m.standbyDrainMa;
    state.hibernateDrainMa = m.hibernateDrainMa;
    state.brightness = BrightnessAt(s, 100);
    r.startMw = DrawMw(model, state);
    char start[64];
    std::snprintf(start, sizeof start, "on batteries draw=%dmW level=%u", r.startMw,
                  state.processorLevel);
    note(0, start);

    bool lowArmed = m.low.Enable != 0, criticalArmed = m.critical.Enable != 0;
    // Sleeping or ending as an action would: what the machine can do.
    auto suspend = [&](POWER_ACTION action, uint32_t at) -> bool {
        std::string name = ActionName(action);
        if (name == "shutdown") {
            note(at, "shutdown");
            r.end = "shutdown";
            return true;
        }
        bool hibernate = name == "hibernate" && m.canHibernate;
        if (name == "hibernate" && !hibernate) name = "standby";
        if (name == "standby" && !m.canStandby) {
            note(at, "standby not supported");
            return false;
        }
        if (name != "standby" && name != "hibernate") return false;
        state.sleep = hibernate ? Sleep::kHibernated : Sleep::kStandby;
        note(at, name);
        return false;
    };

    uint32_t t = 0;
    while (t < limitSeconds) {
        // One step: a second awake, a minute asleep (nothing changes faster there).
        uint32_t step = state.sleep == Sleep::kAwake ? 1 : 60;
        remaining -= double(DrawMw(model, state)) * step / 3600.0;
        t += step;
        if (remaining <= 0) {
            remaining = 0;
            note(t, "empty");
            r.end = "empty";
            break;
        }
        int now = charge();
        if (state.sleep == Sleep::kAwake) {
            if (load.idles) {
                if (!state.monitorOff && Due(s.monitorOffS, t)) {
                    state.monitorOff = true;
                    note(t, "monitor off");
                }
                if (!state.diskOff && Due(s.diskOffS, t)) {
                    state.diskOff = true;
                    note(t, "disk off");
                }
                if (Due(s.hibernateS, t) && m.canHibernate) {
                    note(t, "hibernate (idle)");
                    r.end = "hibernate";
                    break;
                } else if (Due(s.standbyS, t) && m.canStandby) {
                    state.sleep = Sleep::kStandby;
                    note(t, "standby (idle)");
                }
            }
            state.brightness = BrightnessAt(s, now);
        } else if (state.sleep == Sleep::kStandby && Due(s.hibernateS, t) && m.canHibernate) {
            note(t, "hibernate (idle)");
            r.end = "hibernate";
            break;
        }
        if (criticalArmed && now <= static_cast<int>(m.critical.BatteryLevel)) {
            criticalArmed = lowArmed = false;
            if (state.sleep == Sleep::kStandby) {
                state.sleep = Sleep::kAwake;
                note(t, "wake critical");
            }
            r.criticalAlarm = t;
            note(t, "alarm critical action=" + ActionName(m.critical.PowerPolicy.Action));
            if (suspend(m.critical.PowerPolicy.Action, t)) break;
            if (state.sleep != Sleep::kAwake) {
                r.end = state.sleep == Sleep::kHibernated ? "hibernate" : "standby";
                break;
            }
            continue;
        }
        if (lowArmed && state.sleep == Sleep::kAwake &&
            now <= static_cast<int>(m.low.BatteryLevel)) {
            lowArmed = false;
            r.lowAlarm = t;
            note(t, "alarm low action=" + ActionName(m.low.PowerPolicy.Action));
            if (suspend(m.low.PowerPolicy.Action, t)) break;
        }
    }
    if (r.end.empty()) {
        r.end = "limit";
        note(t, "limit");
    }
    r.seconds = t;
    return r;
}

}  // namespace qw::machine
