// A run of the notebook on batteries from full, by the drain model (Drain.h), with one
// set of settings in force and one load, until the battery's critical action: what
// `quellwatt simulate` reports. It is computed, not lived: the machine itself is not
// touched, so every run starts from the same machine.
//
// Idle: a load without a user (idle) lets the idle times run from the start; the
// office load is a user at work, the video load a player that keeps the display on,
// so neither ever idles. Asleep, the alarms do not go off, except that the battery
// reaching the critical level wakes a machine that stands by to take the critical
// action, as the battery's critical alarm wakes a notebook. Hibernation, by idle or
// by an action, ends the run: the machine is off.
#pragma once

#include <winnt_power.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/Drain.h"

namespace qw::machine {

struct RunSettings {
    uint32_t brightness[4] = {8, 8, 8, 8};  // charge above 75 %, 51-75, 26-50, 0-25
    uint32_t processorLevel = 8;            // fixed, or the top of the automatic range
    bool processorAutomatic = false;        // the lowest level that keeps the load below 80 %
    uint32_t coolingMethod = 0;
    uint32_t monitorOffS = 0, diskOffS = 0, standbyS = 0, hibernateS = 0;  // idle; 0 never
};

struct RunMachine {
    uint32_t capacityMwh = 48000;  // the batteries' full capacities together
    uint32_t voltageMv = 11100;
    uint32_t processorLevels = 8;
    uint32_t standbyDrainMa = 500, hibernateDrainMa = 50;
    bool canStandby = true, canHibernate = true;
    SYSTEM_POWER_LEVEL low{}, critical{};  // the battery alarms in force
};

struct RunLoad {
    std::string name = "office";
    int32_t percent = 12;
    bool idles = false;  // no user: the idle times run
    bool diskBusy = false;
};

struct RunEvent {
    uint32_t seconds = 0;
    int charge = 100;  // %
    std::string what;  // "monitor off", "alarm low action=none", "standby" ...
};

struct RunResult {
    uint32_t seconds = 0;   // on batteries until the end
    int64_t lowAlarm = -1;  // seconds, -1 when it did not go off
    int64_t criticalAlarm = -1;
    std::string end;      // "hibernate", "standby", "shutdown", "empty", "limit"
    int32_t startMw = 0;  // the draw at the start
    std::vector<RunEvent> events;
};

RunLoad NamedRunLoad(const DrainModel& model, const std::string& name);  // percent -1: unknown

RunResult RunOnBatteries(const DrainModel& model, const RunMachine& machine,
                         const RunSettings& settings, const RunLoad& load, uint32_t limitSeconds);

// "4:51" (hours and minutes).
std::string HoursMinutes(int64_t seconds);

}  // namespace qw::machine
