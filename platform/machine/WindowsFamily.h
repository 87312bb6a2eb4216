// Which Windows the machine runs, as far as the power interfaces differ between them:
// Windows 98 has the power schemes only; Windows 2000 adds the kernel's power
// information and the current policies; Windows XP adds the processor schemes.
#pragma once

#include "kernel/Machine.h"

namespace qw::power {

bool IsWindows9x(const MachineConfig& config);
// Windows 2000 or later.
bool HasPowerInformation(const MachineConfig& config);
// Windows XP or later.
bool HasProcessorSchemes(const MachineConfig& config);

// The same for this process's machine; false when there is no machine.
bool MachineIsWindows9x();
bool MachineHasPowerInformation();
bool MachineHasProcessorSchemes();

}  // namespace qw::power
