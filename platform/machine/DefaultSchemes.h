// The power schemes and global policy of a new Windows installation, written into a
// machine's registry when the machine is made (a machine initialiser).
#pragma once

#include <winnt_power.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kernel/Machine.h"

namespace qw::power {

struct DefaultScheme {
    UINT id;
    std::u16string name;
    std::u16string description;
    POWER_POLICY policy;
    MACHINE_PROCESSOR_POWER_POLICY processor;
};

// Windows XP's six schemes (Windows 98: its three), named in the machine's language.
std::vector<DefaultScheme> DefaultSchemes(const MachineConfig& config);
GLOBAL_POWER_POLICY DefaultGlobalPolicy(const MachineConfig& config);
// The scheme active on a new machine: Portable/Laptop on a machine with a battery,
// else Home/Office Desk.
UINT DefaultActiveScheme(const MachineConfig& config);

// Writes all of the above into the registry of the machine being made at `dir`, with
// the active scheme's policies in force.
void SeedPowerSchemes(const std::filesystem::path& dir, const MachineConfig& config);

}  // namespace qw::power
