// Where Windows keeps the power schemes, and where this machine keeps what is in force.
// Scheme n lives in three keys named by n in decimal: the user part and the texts under
// HKCU, the machine part and (Windows XP) the processor part under HKLM.
#pragma once

#include <wintypes.h>

#include <string>

namespace qw::power {

// HKEY_CURRENT_USER
inline constexpr const char* kUserPowerCfg = "Control Panel\\PowerCfg";
inline constexpr const char* kUserSchemes = "Control Panel\\PowerCfg\\PowerPolicies";
inline constexpr const char* kUserGlobal = "Control Panel\\PowerCfg\\GlobalPowerPolicy";
inline constexpr const char* kCurrentPowerPolicy = "CurrentPowerPolicy";  // REG_SZ "%u"

// HKEY_LOCAL_MACHINE
inline constexpr const char* kMachinePowerCfg =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Controls Folder\\PowerCfg";
inline constexpr const char* kMachineSchemes =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Controls Folder\\PowerCfg\\PowerPolicies";
inline constexpr const char* kMachineProcessorSchemes =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Controls Folder\\PowerCfg\\ProcessorPolicies";
inline constexpr const char* kMachineGlobal =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Controls Folder\\PowerCfg\\GlobalPowerPolicy";
inline constexpr const char* kDiskSpindownMax = "DiskSpindownMax";  // REG_SZ, seconds
inline constexpr const char* kDiskSpindownMin = "DiskSpindownMin";

// Value names inside the scheme and global keys.
inline constexpr const char* kName = "Name";                // REG_SZ
inline constexpr const char* kDescription = "Description";  // REG_SZ
inline constexpr const char* kPolicies = "Policies";        // REG_BINARY, the record

// The running system's policies, shared by every process of the machine (the kernel's
// state on Windows). Open to all users: changing the current policies needs no right.
inline constexpr const char* kInForce = "SYSTEM\\CurrentControlSet\\Control\\Power\\InForce";
inline constexpr const char* kPolicyAc = "PolicyAc";  // SYSTEM_POWER_POLICY
inline constexpr const char* kPolicyDc = "PolicyDc";
inline constexpr const char* kProcessorPolicyAc = "ProcessorPolicyAc";  // PROCESSOR_POWER_POLICY
inline constexpr const char* kProcessorPolicyDc = "ProcessorPolicyDc";

// "<base>\<n>"
inline std::string SchemeKey(const char* base, UINT id) {
    return std::string(base) + "\\" + std::to_string(id);
}

}  // namespace qw::power
