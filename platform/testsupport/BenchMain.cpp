// The main of every benchmark: the benchmarks run on a fresh temporary machine,
// removed with everything it holds when they end.
#include <benchmark/benchmark.h>

#include "testsupport/TestMachine.h"

int main(int argc, char** argv) {
    qw::test::TestMachine machine;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
