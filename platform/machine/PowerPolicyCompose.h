// How a power scheme and the global policy become the running system's policy, as
// Windows composes them when a scheme is made active, and back.
#pragma once

#include <winnt_power.h>

namespace qw::power {

enum class Side { kAc, kDc };

// The SYSTEM_POWER_POLICY for mains (kAc) or battery (kDc): buttons, lid, alarms and
// the password from the global policy; idle, video, disk and throttling from the
// scheme's user part; sleep states, doze-to-hibernate and minimum throttle from its
// machine part.
SYSTEM_POWER_POLICY ComposeSystemPolicy(const GLOBAL_POWER_POLICY& global,
                                        const POWER_POLICY& scheme, Side side);

// The other way: the fields that the running policies hold, written over a stored
// global policy and scheme (GetCurrentPowerPolicies). The alarms and the password come
// from the battery side, where they matter.
void OverlaySystemPolicies(const SYSTEM_POWER_POLICY& ac, const SYSTEM_POWER_POLICY& dc,
                           GLOBAL_POWER_POLICY* global, POWER_POLICY* scheme);

}  // namespace qw::power
