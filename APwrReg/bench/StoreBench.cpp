// The store's reads of profiles: EnumProfile over a full store of 128 profiles and
// ReadProfile of one, each reported per profile read.
#include <benchmark/benchmark.h>

#include <cstring>

#include "APwrReg.h"
#include "AQWInstall.h"
#include "Setup.h"

namespace {

// The factory store and 120 added profiles with full texts: the largest store.
void FillStore() {
    static bool filled = false;
    if (filled) return;
    filled = true;
    InstallAPwrStore(AQW_INSTALL_FOLDER, 0);
    CRegistry store;
    AQW_PROFILE p;
    store.ReadProfile(3, &p);
    std::memset(p.Comment, 'c', sizeof p.Comment - 1);
    std::memset(p.Interlock, 'i', sizeof p.Interlock - 1);
    USHORT id = 0;
    while (store.GetProfileCount() < 128) store.AddProfile(&p, &id);
}

void EnumProfile128(benchmark::State& state) {
    FillStore();
    CRegistry store;
    AQW_PROFILE p;
    int64_t profiles = 0;
    for (auto _ : state) {
        int index = 0;
        while (store.EnumProfile(&index, &p)) ++index;
        if (index != 128) state.SkipWithError("not 128 profiles");
        profiles += index;
    }
    // Seconds per profile ("63u" is 63 microseconds).
    state.counters["per_profile"] = benchmark::Counter(
        static_cast<double>(profiles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(EnumProfile128)->Unit(benchmark::kMillisecond);

void ReadProfile(benchmark::State& state) {
    FillStore();
    CRegistry store;
    AQW_PROFILE p;
    USHORT id = static_cast<USHORT>(state.range(0));
    for (auto _ : state)
        if (!store.ReadProfile(id, &p)) state.SkipWithError("ReadProfile failed");
}
BENCHMARK(ReadProfile)->Arg(1)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
