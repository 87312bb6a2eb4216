// The stored power schemes and global policy (PowerKeys.h), shared by the scheme
// functions of powrprof.dll. Functions return a Win32 error code.
#pragma once

#include <winnt_power.h>

#include <string>
#include <vector>

namespace qw::power {

LONG ReadScheme(UINT id, POWER_POLICY* out);
LONG ReadGlobal(GLOBAL_POWER_POLICY* out);
LONG ReadActiveId(UINT* id);
// The numbers of the schemes' subkeys, in registry order; a scheme may still lack a part.
std::vector<UINT> SchemeIds();

// Makes the scheme the one in force: composes the system policies from `global` and
// `scheme` (the stored ones where null), writes them and, where the machine has
// them, the scheme's processor policies, then records the scheme as the active one.
LONG Activate(UINT id, const GLOBAL_POWER_POLICY* global, const POWER_POLICY* scheme);

// The processor policy a scheme starts with: throttling on mains and on batteries
// (PO_THROTTLE_*) and Windows XP's idle-state steps.
MACHINE_PROCESSOR_POWER_POLICY DefaultProcessorScheme(BYTE throttleAc, BYTE throttleDc);

}  // namespace qw::power
