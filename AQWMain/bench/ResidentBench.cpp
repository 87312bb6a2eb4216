// The resident manager end to end: from a change of the machine's power source to
// the new profile applied in AQWMain.exe (the broadcast returns once its window has
// handled it, SetAPwrPolicy included), beside the bare cross-process send round trip
// to the same window measured in the same run; and AQWMain.exe's resident memory.
//   Target: resident memory after start at most 8 MB.
#include <benchmark/benchmark.h>
#include <winuser.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "AQWMessages.h"
#include "ResidentMachine.h"
#include "machine/RunningMachine.h"

namespace {

using Clock = std::chrono::steady_clock;

// One installed, logged-on machine for all the benchmarks.
aqwmain::test::ResidentMachine& stage() {
    static aqwmain::test::ResidentMachine* m = nullptr;
    if (m != nullptr) return *m;
    m = [] {
        auto* machine = new aqwmain::test::ResidentMachine;
        machine->Store().EnableAutochange(TRUE);
        if (!machine->Start()) throw std::runtime_error("AQWMain.exe did not stay");
        // Ends AQWMain.exe and the machine before the platform's own statics go.
        std::atexit([] { m->Shutdown(); });
        return machine;
    }();
    return *m;
}

double SendRoundTripUs(aqwmain::test::ResidentMachine& m, int count) {
    UINT ping = RegisterWindowMessageA(AQW_MSG_PROFILE_MANAGER);
    auto start = Clock::now();
    for (int i = 0; i < count; ++i) SendMessageA(m.Window(), ping, 3, 0);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count;
}

void BM_SendRoundTripToAQWMain(benchmark::State& state) {
    aqwmain::test::ResidentMachine& m = stage();
    UINT ping = RegisterWindowMessageA(AQW_MSG_PROFILE_MANAGER);
    for (auto _ : state)
        if (SendMessageA(m.Window(), ping, 3, 0) != 1) state.SkipWithError("no answer");
}

// Each iteration pulls or plugs the cable: the standard profile of the new source is
// made active and applied (the groups that differ) before the broadcast returns. The
// iteration's time is that alone; between two changes the bare send round trip to the
// same window is timed, so both figures come from the same moments of the run.
void BM_PowerChangeToPolicyApplied(benchmark::State& state) {
    aqwmain::test::ResidentMachine& m = stage();
    bool battery = false;
    double changeUs = 0, bareUs = 0;
    for (auto _ : state) {
        battery = !battery;
        auto start = Clock::now();
        qw::machine::Outcome done =
            qw::machine::ChangeRunning({{"power.ac", battery ? "battery" : "mains", false}});
        double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (!done.ok) state.SkipWithError(done.message.c_str());
        state.SetIterationTime(us / 1e6);
        changeUs += us;
        bareUs += SendRoundTripUs(m, 20);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["bare_send_us"] = bareUs / n;
    state.counters["change_us"] = changeUs / n;
    state.counters["ratio"] = changeUs / bareUs;
}

void BM_AQWMainResidentMemory(benchmark::State& state) {
    aqwmain::test::ResidentMachine& m = stage();
    DWORD pid = 0;
    GetWindowThreadProcessId(m.Window(), &pid);
    long rssKb = 0;
    for (auto _ : state) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0) rssKb = std::stol(line.substr(6));
    }
    state.counters["rss_kb"] = static_cast<double>(rssKb);
    state.counters["target_kb"] = 8 * 1024;
}

BENCHMARK(BM_SendRoundTripToAQWMain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PowerChangeToPolicyApplied)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->UseManualTime();
BENCHMARK(BM_AQWMainResidentMemory)->Iterations(1);

}  // namespace
