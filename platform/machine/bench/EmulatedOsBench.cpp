// What the emulated OS adds to a change of the running machine when nothing goes off:
// reading the policies in force and deciding on the alarms and the lid.
#include <benchmark/benchmark.h>

#include "machine/EmulatedOs.h"
#include "machine/MachineLink.h"

namespace {

void ActOnQuietChange(benchmark::State& state) {
    qw::desktop::proto::HardwareFacts facts;
    if (!qw::machine::Facts(&facts)) state.SkipWithError("no machine facts");
    for (auto _ : state) qw::machine::ActOnChange(facts, facts);
}
BENCHMARK(ActOnQuietChange)->Unit(benchmark::kMicrosecond);

void MachineFacts(benchmark::State& state) {
    qw::desktop::proto::HardwareFacts facts;
    for (auto _ : state) benchmark::DoNotOptimize(qw::machine::Facts(&facts));
}
BENCHMARK(MachineFacts)->Unit(benchmark::kMicrosecond);

}  // namespace
