// What the emulated OS does about a change of the running machine, by the policies
// in force (PowerState.h): the battery alarms of the battery side and the lid.
//
// An alarm goes off when, on batteries, the charge comes down to its level or below
// from above it, or the machine goes onto batteries already at or below it: once per
// crossing, as Windows does, armed again when the charge rises above the level or the
// power source changes. It tells the user (the notification flags), starts the program
// of the live alarm job (POWER_LEVEL_USER_NOTIFY_EXEC, tasks/AlarmJobs.h), then takes
// its action. Closing the lid
// takes the lid action of the present power source. Each is one events.log line:
//
//     alarm low level=10 charge=9 notify=text,sound program=no action=standby
//     lid close source=battery action=hibernate
//
// The calling process acts, as it tells the windows of any change (RunningMachine.h).
#pragma once

#include <winnt_power.h>

#include <string>
#include <vector>

#include "desktop/protocol/Protocol.h"

namespace qw::machine {

struct AlarmFiring {
    int index = 0;  // DISCHARGE_POLICY_CRITICAL or _LOW
    DWORD level = 0;
    int charge = 0;
    POWER_ACTION_POLICY policy{};
};

// The alarms of the battery policy that the change from `before` to `after` sets off,
// the critical one first.
std::vector<AlarmFiring> AlarmsCrossed(const desktop::proto::HardwareFacts& before,
                                       const desktop::proto::HardwareFacts& after,
                                       const SYSTEM_POWER_POLICY& dc);

// "alarm low level=10 charge=9 notify=text,sound program=no action=standby".
std::string AlarmLine(const AlarmFiring& alarm);
// "none", "standby", "hibernate", "shutdown" (every kind of shut-down), "eject".
std::string ActionName(POWER_ACTION action);

// Takes the action as the power manager does: a sleep or hibernation through the
// suspend transition (asking the programs unless POWER_ACTION_CRITICAL; hibernation
// where the machine cannot becomes standby), a shut-down recorded in events.log.
void TakeAction(const POWER_ACTION_POLICY& policy);

enum class Button { kPower, kSleep };

// What a button's policy does: ActionName, or "ask" (the user is asked what to do)
// and "shutdown" for XP's notifying forms of PowerActionNone.
std::string ButtonActionName(const POWER_ACTION_POLICY& policy);

// Pressing a button takes its action of the present power source:
// "button power source=battery action=hibernate", then the action. Any button
// wakes a machine that stands by ("action=wake"). False with `why` when the machine
// has no such button.
bool PressButton(Button button, std::string* why);

// After a change of the running machine (awake): the alarms and the lid.
void ActOnChange(const desktop::proto::HardwareFacts& before,
                 const desktop::proto::HardwareFacts& after);

}  // namespace qw::machine
