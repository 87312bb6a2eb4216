// What applying a whole profile costs: SetAPwrPolicy with MODIFY_ALL through the scheme
// writer (an administrator on Windows XP), and the registry transactions it takes.
#include <APwrPolicy.h>
#include <benchmark/benchmark.h>
#include <powrprof.h>

#include "registry/Registry.h"
#include "tests/ControlLibrary.h"
#include "tests/MainCtlTesting.h"

namespace {

using namespace aqwmainctl::test;

// Two profiles in turn, so that every call changes something; `flags` selects the groups.
void SetAPwrPolicyAlternating(benchmark::State& state, ULONG flags) {
    ControlLibrary library;
    auto setPolicy = library.Export<AQWMAINCTL_SETAPWRPOLICY>("SetAPwrPolicy");
    MakeProductScheme();
    USHORT scheme = kScheme;
    APWR_POLICY policies[2] = {FullPolicy(flags), FullPolicy(flags)};
    policies[1].ulVideoTimeout = 900;
    policies[1].usProcessorMode = 1;
    policies[1].usProcessorSpeed = 2;
    policies[1].usBrightnessLevel = 3;
    policies[1].usCoolingMethod = 1;
    const qw::registry::TransactionCounts before = qw::registry::Transactions();
    size_t i = 0;
    for (auto _ : state) {
        APWR_POLICY policy = policies[i++ & 1];
        if (!setPolicy(&scheme, &policy)) state.SkipWithError("SetAPwrPolicy failed");
    }
    const qw::registry::TransactionCounts after = qw::registry::Transactions();
    state.counters["registry_transactions"] = benchmark::Counter(
        static_cast<double>(after.total - before.total), benchmark::Counter::kAvgIterations);
    state.counters["registry_writes"] = benchmark::Counter(
        static_cast<double>(after.writes - before.writes), benchmark::Counter::kAvgIterations);
}

// Everything: the scheme, the global policy, the processor scheme twice, brightness,
// processor level and cooling.
void SetAPwrPolicyModifyAll(benchmark::State& state) {
    SetAPwrPolicyAlternating(state, MODIFY_ALL);
}
BENCHMARK(SetAPwrPolicyModifyAll)->Unit(benchmark::kMicrosecond);

// The Windows settings alone, without the hardware.
void SetAPwrPolicySchemeOnly(benchmark::State& state) {
    SetAPwrPolicyAlternating(state, MODIFY_SCHEME);
}
BENCHMARK(SetAPwrPolicySchemeOnly)->Unit(benchmark::kMicrosecond);

// Brightness and cooling alone: two hardware-library calls whose settings the machine keeps.
void SetAPwrPolicyBrightnessAndCooling(benchmark::State& state) {
    SetAPwrPolicyAlternating(state, MODIFY_BRIGHTNESS | MODIFY_COOLING);
}
BENCHMARK(SetAPwrPolicyBrightnessAndCooling)->Unit(benchmark::kMicrosecond);

}  // namespace
