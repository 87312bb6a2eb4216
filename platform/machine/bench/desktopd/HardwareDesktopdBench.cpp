// The hardware as a program of a running machine meets it: desktopd booted on a fresh
// machine, its facts read from the shared page, and the hardware library's two calls
// whose settings the machine keeps in machine.ini (SetBrightness, SetCoolingMethod),
// written behind the reply; beside them the bare MachineFacts round trip and the same
// two calls on the in-process desktop's durable path, written and synced before the
// answer (MachineState on machine.ini directly).
#include <benchmark/benchmark.h>
#include <systempower.h>

#include <memory>
#include <string>

#include "BootedMachine.h"
#include "desktop/server/MachineState.h"
#include "machine/MachineLink.h"

namespace {

qw::test::BootedMachine& Booted() {
    static auto* booted = new qw::test::BootedMachine;
    return *booted;
}

void DesktopdSystemPowerStatus(benchmark::State& state) {
    Booted();
    SYSTEM_POWER_STATUS s;
    for (auto _ : state)
        if (!GetSystemPowerStatus(&s)) state.SkipWithError("GetSystemPowerStatus");
}
BENCHMARK(DesktopdSystemPowerStatus)->Unit(benchmark::kMicrosecond);

void DesktopdFactsRoundTrip(benchmark::State& state) {
    Booted();
    qw::machine::proto::HardwareCallReply reply;
    for (auto _ : state)
        if (!qw::machine::CallHardware("GetBrightness", {}, &reply)) state.SkipWithError("call");
}
BENCHMARK(DesktopdFactsRoundTrip)->Unit(benchmark::kMicrosecond);

// Alternating values, so that every call changes the machine and is kept.
void DesktopdSetBrightness(benchmark::State& state) {
    Booted();
    qw::machine::proto::HardwareCallReply reply;
    int64_t level = 3;
    for (auto _ : state) {
        if (!qw::machine::CallHardware("SetBrightness", {level}, &reply) || reply.result == 0)
            state.SkipWithError("SetBrightness");
        level = level == 3 ? 6 : 3;
    }
}
BENCHMARK(DesktopdSetBrightness)->Unit(benchmark::kMicrosecond);

void DesktopdSetCoolingMethod(benchmark::State& state) {
    Booted();
    qw::machine::proto::HardwareCallReply reply;
    int64_t method = 1;
    for (auto _ : state) {
        if (!qw::machine::CallHardware("SetCoolingMethod", {3, method}, &reply) ||
            reply.result == 0)
            state.SkipWithError("SetCoolingMethod");
        method = method == 1 ? 2 : 1;
    }
}
BENCHMARK(DesktopdSetCoolingMethod)->Unit(benchmark::kMicrosecond);

// The same change kept at once: machine.ini written, synced and renamed each time.
void DurableSetBrightness(benchmark::State& state) {
    qw::desktop::server::MachineState machine(Booted().Machine().Dir() / "offline.ini");
    std::filesystem::copy_file(Booted().Machine().Dir() / "machine.ini",
                               Booted().Machine().Dir() / "offline.ini",
                               std::filesystem::copy_options::overwrite_existing);
    int level = 3;
    for (auto _ : state) {
        std::string reason;
        bool power = false;
        if (!machine.Change({{"display.brightness", std::to_string(level), false}}, &reason,
                            &power))
            state.SkipWithError(reason.c_str());
        level = level == 3 ? 6 : 3;
    }
}
BENCHMARK(DurableSetBrightness)->Unit(benchmark::kMicrosecond);

}  // namespace
