// The hardware's part of `quellwatt machine`: show, hardware and set.
#pragma once

#include <string>
#include <vector>

#include "Command.h"

namespace qw::cli {

// One fact a line (or one JSON object): the power source, each battery, the processor ...
int MachineShow(const std::vector<std::string>& args, const Options& options);
// The hardware library's calls that the running machine recorded.
int MachineHardware(const std::vector<std::string>& args, const Options& options);
// A setting of machine.ini, through the running machine when it runs.
int MachineSet(const std::vector<std::string>& args, const Options& options);

}  // namespace qw::cli
