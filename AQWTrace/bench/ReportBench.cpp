#include <benchmark/benchmark.h>

#include "AQWTrace.h"
#include "testsupport/TestMachine.h"

namespace {

// How long a caller waits for one report, alone and while other threads report too.
void BM_Verify(benchmark::State& state) {
    int line = 0;
    for (auto _ : state) Verify("AQWMain/Policy.cpp", ++line, 7);
}
BENCHMARK(BM_Verify)->Threads(1)->Threads(8)->UseRealTime();

void BM_SplitPath(benchmark::State& state) {
    char drive[_MAX_DRIVE], dir[_MAX_DIR];
    for (auto _ : state) {
        SplitPath("C:\\Program Files\\ARVENTO\\Quellwatt\\AQWMain.exe", drive, dir, nullptr,
                  nullptr);
        benchmark::DoNotOptimize(dir);
    }
}
BENCHMARK(BM_SplitPath);

}  // namespace
