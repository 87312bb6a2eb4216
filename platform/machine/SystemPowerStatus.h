// What the system makes of the machine's batteries: each battery's status as its
// device reports it, and the sum that GetSystemPowerStatus gives.
#pragma once

#include <batclass.h>
#include <systempower.h>

#include "desktop/protocol/Protocol.h"

namespace qw::machine {

// BATTERY_STATUS of one battery: on mains BATTERY_POWER_ON_LINE, and charging
// while its rate is positive; on batteries discharging; critical below 5 %.
BATTERY_STATUS BatteryStatusOf(const desktop::proto::HardwareFacts& facts,
                               const desktop::proto::BatteryFacts& battery);

// The combined charge in percent (remaining over full capacity of all batteries,
// toward zero, at most 100); -1 without a battery or without capacity.
int CombinedPercent(const desktop::proto::HardwareFacts& facts);

// GetSystemPowerStatus' answer. A machine whose batteries cannot be opened
// (faults.battery_open) cannot read them either: its battery facts are unknown.
SYSTEM_POWER_STATUS SystemPowerStatusOf(const desktop::proto::HardwareFacts& facts);

}  // namespace qw::machine
