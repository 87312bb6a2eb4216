#include "MachineFitting.h"

#include <algorithm>
#include <cstring>

namespace apwrreg {
namespace {

// The records are byte-packed: fields are taken and put back by value.
USHORT Clamp(USHORT value, USHORT low, USHORT high) {
    return std::clamp(value, low, high);
}

USHORT InRange(USHORT code, USHORT highest) {
    return code > highest ? 0 : code;
}

// A sleep state the machine lacks becomes the other one, else `fallback`.
// `standby` and `hibernate` are the codes of the two states in this field's set.
USHORT FitSleep(USHORT code, USHORT standby, USHORT hibernate, USHORT fallback, bool standbyOk,
                bool hibernateOk) {
    if (code == standby && !standbyOk) return hibernateOk ? hibernate : fallback;
    if (code == hibernate && !hibernateOk) return standbyOk ? standby : fallback;
    return code;
}

template <class T>
bool Differs(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) != 0;
}

}  // namespace

bool FitAction(AQW_ACTION* action, const AQW_SYSTEM_INFO& machine) {
    const bool s = machine.ulStandbyAllowed != 0, h = machine.ulHibernateAllowed != 0;
    AQW_ACTION a = *action;
    // Lid and alarm actions: 0 nothing, 1 standby, 2 hibernate, 3 shut down.
    // Buttons: 0 nothing, 1 ask, 2 standby, 3 hibernate, 4 shut down.
    a.usLidAction = FitSleep(InRange(a.usLidAction, 3), 1, 2, 0, s, h);
    a.usLowAction = FitSleep(InRange(a.usLowAction, 3), 1, 2, 0, s, h);
    a.usCriticalAction = FitSleep(InRange(a.usCriticalAction, 3), 1, 2, 3, s, h);
    a.usPowerButtonAction = FitSleep(InRange(a.usPowerButtonAction, 4), 2, 3, 4, s, h);
    a.usSleepButtonAction = FitSleep(InRange(a.usSleepButtonAction, 4), 2, 3, 0, s, h);
    a.usLowNotify = InRange(a.usLowNotify, 3);
    a.usCriticalNotify = InRange(a.usCriticalNotify, 3);
    a.usLowLevel = Clamp(a.usLowLevel, 0, 100);
    a.usCriticalLevel = Clamp(a.usCriticalLevel, 0, 100);
    bool changed = Differs(a, *action);
    *action = a;
    return changed;
}

bool FitSettings(AQW_PROFILE_SETTING* settings, const AQW_SYSTEM_INFO& machine) {
    AQW_PROFILE_SETTING p = *settings;
    if (p.usProcessorControl > 1) p.usProcessorControl = 0;
    const USHORT levels = machine.usCpuSpeedMaxLevel;
    if (levels >= 1) {
        p.usProcessorLevel = Clamp(p.usProcessorLevel, 1, levels);
        const USHORT lowest = machine.usCpuDynamicLowRange;
        if (p.usProcessorControl == 0 && lowest >= 1 && lowest <= levels)
            p.usProcessorLevel = Clamp(p.usProcessorLevel, lowest, levels);
    }
    p.usCooling = Clamp(p.usCooling, 1, 3);
    if (machine.usCoolingType <= 2 && p.usCooling == 2) p.usCooling = 3;
    p.usBrightness = Clamp(p.usBrightness, 1, 8);
    p.usBrightnessBattery1 = Clamp(p.usBrightnessBattery1, 1, 8);
    p.usBrightnessBattery2 = Clamp(p.usBrightnessBattery2, 1, 8);
    p.usBrightnessBattery3 = Clamp(p.usBrightnessBattery3, 1, 8);
    p.usBrightnessBattery4 = Clamp(p.usBrightnessBattery4, 1, 8);
    if (machine.ulStandbyAllowed == 0) p.ulStandbyOn = 0;
    if (machine.ulHibernateAllowed == 0) p.ulHibernateOn = 0;
    AQW_ACTION action = p.Action;
    FitAction(&action, machine);
    p.Action = action;
    bool changed = Differs(p, *settings);
    *settings = p;
    return changed;
}

}  // namespace apwrreg
