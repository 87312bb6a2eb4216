// What the machine has in force: the running system's power policies for mains and for
// batteries and, on Windows XP, the processor policies. SetActivePwrScheme and
// CallNtPowerInformation write them; the emulated OS (the desktop server) acts on them.
// They live in the machine's registry (PowerKeys.h, kInForce), so every process sees the
// same. Functions return a Win32 error code.
#pragma once

#include <winnt_power.h>

#include "machine/PowerPolicyCompose.h"

namespace qw::power {

LONG ReadSystemPolicy(Side side, SYSTEM_POWER_POLICY* out);
LONG WriteSystemPolicy(Side side, const SYSTEM_POWER_POLICY& policy);
// ERROR_FILE_NOT_FOUND on a machine without processor policies (before Windows XP).
LONG ReadProcessorPolicy(Side side, PROCESSOR_POWER_POLICY* out);
LONG WriteProcessorPolicy(Side side, const PROCESSOR_POWER_POLICY& policy);

// The side in force now: batteries when the machine runs on them ([power] ac), else mains.
Side PresentSide();

// Everything at once, for the desktop server and for tests.
struct InForce {
    SYSTEM_POWER_POLICY ac{};
    SYSTEM_POWER_POLICY dc{};
    bool hasProcessor = false;
    PROCESSOR_POWER_POLICY processorAc{};
    PROCESSOR_POWER_POLICY processorDc{};
};
LONG ReadInForce(InForce* out);

}  // namespace qw::power
