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
// The process that moves or reads the clock acts, as it does for other changes, and
// desktopd's ticker acts while the clock runs by itself.
#pragma once

#include "desktop/protocol/Protocol.h"

namespace qw::machine {

// Acts on the time from step.actedMs to step.nowMs; step.lastInputMs is the user's
// last input, step.monitorOff whether the monitor was already off. `settle`: the
// batteries are written at the end as they stand (what `quellwatt time` shows); else
// only at whole percents and rate changes, the rest carried to this process's next step.
void ActOnTime(const desktop::proto::ClockFacts& step, bool settle = true);

// Takes the time passed since the clock was last acted on and acts on it, one process
// of the machine at a time (clock.lock in the machine's folder), so that no step works
// from facts another step is changing. False when the clock cannot be reached.
bool ActOnClock(bool settle = true);

}  // namespace qw::machine
