// What the emulated OS does as its clock passes (the machine's clock,
// desktop/server/MachineClock.h), by the policy in force of the present power source:
// after the idle times since the user's last input, the monitor goes off
// (VideoTimeout), the disk spins down (SpindownTimeout) and the idle action is taken
// (IdleTimeout: standby, hibernate ...); on batteries the charge falls by the drain
// model (Drain.h), on mains it rises at the charge rate, and the battery alarms go off
// as the charge crosses them (EmulatedOs.h). Each is a line of events.log:
//
//     idle monitor off after=300
//     idle disk off after=600
//     idle action=standby after=900
//
// The process that moves or reads the clock acts, as it does for other changes.
#pragma once

#include "desktop/protocol/Protocol.h"

namespace qw::machine {

// Acts on the time from step.actedMs to step.nowMs; step.lastInputMs is the user's
// last input, step.monitorOff whether the monitor was already off.
void ActOnTime(const desktop::proto::ClockFacts& step);

}  // namespace qw::machine
