#include "desktop/server/HardwareLibrary.h"

#include <strings.h>

#include <cstring>

namespace qw::desktop::server {
namespace {

using Args = std::vector<int64_t>;
using Out = std::vector<int64_t>*;

int32_t Give(Out out, std::initializer_list<int64_t> values) {
    out->assign(values);
    return 1;
}

// A change the hardware makes to itself; 0 when the machine refuses it.
int32_t Set(MachineState& m, const std::string& key, int64_t value) {
    std::string reason;
    bool powerChanged = false;
    return m.Change({{key, std::to_string(value), false}}, &reason, &powerChanged) ? 1 : 0;
}

int32_t GetCoolingType(MachineState& m, const Args&, Out out) {
    return Give(out, {m.Facts().coolingTypes});
}

int32_t GetCoolingMethod(MachineState& m, const Args&, Out out) {
    return Give(out, {m.Facts().coolingMethod});
}

// args: the caller's cooling type, the method. The type must be the machine's own.
int32_t SetCoolingMethod(MachineState& m, const Args& a, Out) {
    proto::HardwareFacts f = m.Facts();
    if (a[0] != f.coolingTypes || a[1] < 0 || a[1] >= f.coolingTypes) return 0;
    return Set(m, "cooling.method", a[1]);
}

int32_t CheckCPUType(MachineState& m, const Args&, Out out) {
    return Give(out, {m.Facts().processorKind});
}

int32_t CheckSpeedStepMode(MachineState& m, const Args&, Out out) {
    return Give(out, {m.Facts().speedStep ? 1 : 0});
}

// The utility announces itself to the hardware.
int32_t PowerSaveExistence(MachineState&, const Args&, Out) {
    return 1;
}

// The same for the processor's speed control: 1 when the processor has one.
int32_t SpeedStepExistence(MachineState& m, const Args&, Out) {
    return m.Facts().processorKind != 0 ? 1 : 0;
}

int32_t GetBrightness(MachineState& m, const Args&, Out out) {
    return Give(out, {m.Facts().brightness});
}

int32_t SetBrightness(MachineState& m, const Args& a, Out) {
    if (a[0] < 1 || a[0] > 8) return 0;
    return Set(m, "display.brightness", a[0]);
}

int32_t GetCPUControlLevel(MachineState& m, const Args&, Out out) {
    return Give(out, {m.Facts().processorLevels});
}

int32_t GetCPULevel(MachineState& m, const Args&, Out out) {
    return Give(out, {m.Facts().processorLevel});
}

int32_t SetCPULevel(MachineState& m, const Args& a, Out) {
    if (a[0] < 1 || a[0] > 0xFFFF) return 0;
    return m.SetProcessorLevel(static_cast<uint32_t>(a[0])) ? 1 : 0;
}

// args: the sleep state (3 standby, 4 hibernation); out: the current the machine
// draws in it, the divisor of the hold time.
int32_t GetEstimateHoldTime(MachineState& m, const Args& a, Out out) {
    proto::HardwareFacts f = m.Facts();
    if (a[0] == 3) return Give(out, {f.standbyDrain});
    if (a[0] == 4) return Give(out, {f.hibernateDrain});
    return 0;
}

int32_t GetEHSSParam(MachineState& m, const Args&, Out out) {
    std::vector<uint32_t> block = m.Facts().ehss;
    out->assign(block.begin(), block.end());
    return 1;
}

int32_t CheckEnergyStar(MachineState& m, const Args&, Out out) {
    return Give(out, {m.Facts().energyStar});
}

// In the order the product resolves them.
const HardwareEntry kEntries[] = {
    {"GetCoolingType", 0, GetCoolingType},
    {"GetCoolingMethod", 0, GetCoolingMethod},
    {"SetCoolingMethod", 2, SetCoolingMethod},
    {"CheckCPUType", 0, CheckCPUType},
    {"CheckSpeedStepMode", 0, CheckSpeedStepMode},
    {"PowerSaveExistence", 0, PowerSaveExistence},
    {"SpeedStepExistence", 0, SpeedStepExistence},
    {"GetBrightness", 0, GetBrightness},
    {"SetBrightness", 1, SetBrightness},
    {"GetCPUControlLevel", 0, GetCPUControlLevel},
    {"GetCPULevel", 0, GetCPULevel},
    {"SetCPULevel", 1, SetCPULevel},
    {"GetEstimateHoldTime", 1, GetEstimateHoldTime},
    {"GetEHSSParam", 0, GetEHSSParam},
    {"CheckEnergyStar", 0, CheckEnergyStar},
};

bool Listed(const std::vector<proto::Utf8Text>& names, const char* name) {
    for (const std::string& n : names)
        if (strcasecmp(n.c_str(), name) == 0) return true;
    return false;
}

}  // namespace

const HardwareEntry* FindHardwareEntry(const std::string& name) {
    for (const HardwareEntry& e : kEntries)
        if (name == e.name) return &e;
    return nullptr;
}

int32_t CallHardware(MachineState& machine, uint32_t pid, const HardwareEntry& entry,
                     const std::vector<int64_t>& args, std::vector<int64_t>* out) {
    out->clear();
    // A failing entry point answers 0 and the hardware stays as it was.
    int32_t result =
        Listed(machine.Facts().failingEntries, entry.name) ? 0 : entry.run(machine, args, out);
    if (result == 0) out->clear();
    machine.Record({0, pid, entry.name, args, result, *out});
    return result;
}

}  // namespace qw::desktop::server
