// The process's Windows environment: the process's own block, made on first use
// from the machine (never from the host's environment), with names compared
// without regard to case. A Windows NT machine gives what a logon on XP gives
// (SystemRoot=C:\WINDOWS, SystemDrive=C:, USERPROFILE=C:\Documents and Settings\<user>,
// TEMP in its short form ...); a Windows 98 machine gives 98's few variables,
// without SystemRoot, SystemDrive or USERPROFILE.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qw {
class Machine;
}

namespace qw::environment {

using Variables = std::vector<std::pair<std::string, std::string>>;  // ANSI name, value

std::optional<std::string> Get(std::string_view name);

// ExpandEnvironmentStringsA's rule: each %NAME% of a defined variable becomes its
// value; any other '%' stays as it is.
std::string Expand(std::string_view text);

// The variables that a process of `machine` starts with.
Variables MachineDefaults(const Machine& machine);

}  // namespace qw::environment
