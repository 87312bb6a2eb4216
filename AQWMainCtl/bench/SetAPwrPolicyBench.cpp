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

void SetAPwrPolicyModifyAll(benchmark::State& state) {
    ControlLibrary library;
    auto setPolicy = library.Export<AQWMAINCTL_SETAPWRPOLICY>("SetAPwrPolicy");
    MakeProductScheme();
    USHORT scheme = kScheme;
    APWR_POLICY policies[2] = {FullPolicy(MODIFY_ALL), FullPolicy(MODIFY_ALL)};
    // Two profiles in turn, so that every call changes something.
    policies[1].ulVideoTimeout = 900;
    policies[1].usProcessorMode = 1;
    policies[1].usProcessorSpeed = 2;
    policies[1].usBrightnessLevel = 3;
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
BENCHMARK(SetAPwrPolicyModifyAll)->Unit(benchmark::kMicrosecond);

}  // namespace
