// What the power functions cost: making a machine (with its schemes), activating a scheme,
// reading the policy in force, listing the schemes. They run on the benchmarks' fresh machine.
#include <benchmark/benchmark.h>
#include <powrprof.h>
#include <stdlib.h>

#include <filesystem>

#include "kernel/Machine.h"

namespace {
namespace fs = std::filesystem;

void MachineCreate(benchmark::State& state) {
    for (auto _ : state) {
        std::string pattern = (fs::temp_directory_path() / "qwbench.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) state.SkipWithError("mkdtemp");
        qw::Machine::Create(pattern);
        state.PauseTiming();
        fs::remove_all(pattern);
        state.ResumeTiming();
    }
}
BENCHMARK(MachineCreate)->Unit(benchmark::kMillisecond);

void SetActiveScheme(benchmark::State& state) {
    UINT id = 0;
    for (auto _ : state) {
        if (!SetActivePwrScheme(id, nullptr, nullptr)) state.SkipWithError("SetActivePwrScheme");
        id = (id + 1) % 6;
    }
}
BENCHMARK(SetActiveScheme)->Unit(benchmark::kMicrosecond);

void ReadPolicyInForce(benchmark::State& state) {
    SYSTEM_POWER_POLICY p;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CallNtPowerInformation(SystemPowerPolicyDc, nullptr, 0, &p, sizeof p));
}
BENCHMARK(ReadPolicyInForce)->Unit(benchmark::kMicrosecond);

BOOLEAN CALLBACK Count(UINT, DWORD, LPWSTR, DWORD, LPWSTR, PPOWER_POLICY, LPARAM param) {
    ++*reinterpret_cast<int*>(param);
    return TRUE;
}

void EnumerateSchemes(benchmark::State& state) {
    for (auto _ : state) {
        int n = 0;
        EnumPwrSchemes(&Count, reinterpret_cast<LPARAM>(&n));
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(EnumerateSchemes)->Unit(benchmark::kMicrosecond);

}  // namespace
