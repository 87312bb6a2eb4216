// The machine maker's hardware as APeculiarity.dll drives it: one entry per exported
// function of the library, taking the values that the library read from its caller's
// pointers and giving back the values it writes there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "desktop/server/MachineState.h"

namespace qw::desktop::server {

struct HardwareEntry {
    const char* name;
    size_t args;  // values passed in
    int32_t (*run)(MachineState& machine, const std::vector<int64_t>& args,
                   std::vector<int64_t>* out);
};

// Null for a name the library does not export.
const HardwareEntry* FindHardwareEntry(const std::string& name);

// Runs the entry for process `pid` as the machine's faults allow, and records the call.
int32_t CallHardware(MachineState& machine, uint32_t pid, const HardwareEntry& entry,
                     const std::vector<int64_t>& args, std::vector<int64_t>* out);

}  // namespace qw::desktop::server
