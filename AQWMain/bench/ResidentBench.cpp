// The resident manager end to end: from a change of the machine's power source to
// the new profile applied in AQWMain.exe (the broadcast returns once its window has
// handled it, SetAPwrPolicy included), beside the bare cross-process send round trip
// to the same window measured in the same run; a click on the tray icon until its menu
// is painted; and AQWMain.exe's resident memory after start and after its first menu.
//   Targets: resident memory after start at most 8 MB; the menu painted within 16 ms of
//   the double-click time's end.
#include <benchmark/benchmark.h>
#include <winuser.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "AQWMessages.h"
#include "ResidentMachine.h"
#include "desktop/client/DesktopControl.h"
#include "desktop/client/Screenshots.h"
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

long ResidentKb(aqwmain::test::ResidentMachine& m) {
    DWORD pid = 0;
    GetWindowThreadProcessId(m.Window(), &pid);
    long rssKb = 0;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) rssKb = std::stol(line.substr(6));
    return rssKb;
}

void BM_AQWMainResidentMemory(benchmark::State& state) {
    aqwmain::test::ResidentMachine& m = stage();
    long rssKb = 0;
    for (auto _ : state) rssKb = ResidentKb(m);
    state.counters["rss_kb"] = static_cast<double>(rssKb);
    state.counters["target_kb"] = 8 * 1024;
}

// A left click on the tray icon until the whole left menu shows on the screen (its last
// profile's strip in a screenshot of the menu window); the iteration's time is what comes
// after the double-click time, which the program must wait out. Escape closes the menu.
void BM_TrayClickToMenuPainted(benchmark::State& state) {
    aqwmain::test::ResidentMachine& m = stage();
    const double waitUs = GetDoubleClickTime() * 1000.0;
    const int last = 3 + 21 + 4 + 21 + 4 + 21 + 4 + 21 * m.Store().GetProfileCount();
    for (auto _ : state) {
        auto start = Clock::now();
        if (qw::desktop::control::ClickTray(m.Window().value, 1, 0) != 0)
            state.SkipWithError("no icon");
        HWND menu{};
        for (;;) {
            menu = FindWindowA("#32768", nullptr);
            qw::desktop::Picture shot;
            if (menu && qw::desktop::TakeScreenshot(menu, &shot) == 0 && shot.height > last &&
                shot.At(8, last + 2) == 0xB5B5B5)
                break;
            if (Clock::now() - start > std::chrono::seconds(10)) {
                state.SkipWithError("no menu");
                break;
            }
        }
        double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        state.SetIterationTime((us - waitUs) / 1e6);
        PostMessageA(menu, WM_KEYDOWN, 0x1B, 0);
        while (FindWindowA("#32768", nullptr)) {
        }
    }
    state.counters["double_click_ms"] = waitUs / 1000;
}

// After the menus have been opened (the benchmark before): drawing loaded, fonts, icons.
void BM_AQWMainResidentMemoryAfterMenu(benchmark::State& state) {
    aqwmain::test::ResidentMachine& m = stage();
    long rssKb = 0;
    for (auto _ : state) rssKb = ResidentKb(m);
    state.counters["rss_kb"] = static_cast<double>(rssKb);
}

BENCHMARK(BM_SendRoundTripToAQWMain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PowerChangeToPolicyApplied)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->UseManualTime();
BENCHMARK(BM_AQWMainResidentMemory)->Iterations(1);
BENCHMARK(BM_TrayClickToMenuPainted)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();
BENCHMARK(BM_AQWMainResidentMemoryAfterMenu)->Iterations(1);

}  // namespace
