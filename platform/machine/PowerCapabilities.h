// What the machine's power hardware can do, from machine.ini ([power], [processor],
// [batteryN], [cooling]), as the kernel reports it in SYSTEM_POWER_CAPABILITIES.
#pragma once

#include <winnt_power.h>

#include "kernel/Machine.h"

namespace qw::power {

SYSTEM_POWER_CAPABILITIES CapabilitiesOf(const MachineConfig& config);

// This process's machine as machine.ini says now (another process may have reserved or
// released the hibernation file since this one started). False when there is no machine.
bool CurrentCapabilities(SYSTEM_POWER_CAPABILITIES* out);

// Hibernation needs S4 and the reserved hibernation file.
inline bool HibernateAllowed(const SYSTEM_POWER_CAPABILITIES& c) {
    return c.SystemS4 && c.HiberFilePresent;
}
inline bool SuspendAllowed(const SYSTEM_POWER_CAPABILITIES& c) {
    return c.SystemS1 || c.SystemS2 || c.SystemS3;
}

}  // namespace qw::power
