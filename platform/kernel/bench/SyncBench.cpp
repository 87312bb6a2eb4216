#include <benchmark/benchmark.h>
#include <handleapi.h>
#include <memoryapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>

#include <string>

#include "testsupport/TestMachine.h"  // BinDir

namespace {

void BM_CriticalSection(benchmark::State& state) {
    static CRITICAL_SECTION lock;
    if (state.thread_index() == 0) InitializeCriticalSection(&lock);
    for (auto _ : state) {
        EnterCriticalSection(&lock);
        LeaveCriticalSection(&lock);
    }
}
BENCHMARK(BM_CriticalSection)->Threads(1)->Threads(4)->UseRealTime();

// A signalled event: the cost of a wait that does not block.
void BM_WaitSignalled(benchmark::State& state) {
    HANDLE e = CreateEventA(nullptr, TRUE, TRUE, state.range(0) ? "qw-bench-event" : nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(WaitForSingleObject(e, 0));
    CloseHandle(e);
}
BENCHMARK(BM_WaitSignalled)->Arg(0)->Arg(1)->ArgName("named");

// Two threads handing a turn back and forth through two auto-reset events.
DWORD WINAPI Echo(LPVOID raw) {
    HANDLE* events = static_cast<HANDLE*>(raw);
    for (;;) {
        WaitForSingleObject(events[0], INFINITE);
        if (events[2] != nullptr) return 0;
        SetEvent(events[1]);
    }
}

void BM_EventPingPong(benchmark::State& state) {
    HANDLE events[3] = {CreateEventA(nullptr, FALSE, FALSE, nullptr),
                        CreateEventA(nullptr, FALSE, FALSE, nullptr), nullptr};
    HANDLE thread = CreateThread(nullptr, 0, Echo, events, 0, nullptr);
    for (auto _ : state) {
        SetEvent(events[0]);
        WaitForSingleObject(events[1], INFINITE);
    }
    events[2] = events[0];
    SetEvent(events[0]);
    WaitForSingleObject(thread, INFINITE);
    for (HANDLE h : {events[0], events[1], thread}) CloseHandle(h);
}
BENCHMARK(BM_EventPingPong)->UseRealTime();

void BM_NamedEventCreateClose(benchmark::State& state) {
    for (auto _ : state) CloseHandle(CreateEventA(nullptr, TRUE, FALSE, "qw-bench-named"));
}
BENCHMARK(BM_NamedEventCreateClose);

void BM_NamedSectionMapView(benchmark::State& state) {
    HANDLE section =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 144, "qw-bench-map");
    for (auto _ : state) {
        void* view = MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 144);
        benchmark::DoNotOptimize(view);
        UnmapViewOfFile(view);
    }
    CloseHandle(section);
}
BENCHMARK(BM_NamedSectionMapView);

// Starting a program and waiting for its end.
void BM_CreateProcessAndWait(benchmark::State& state) {
    std::string program = (qw::test::BinDir() / "QwPartner.exe").string();
    for (auto _ : state) {
        std::string line = "QwPartner exit 0";
        STARTUPINFOA si{};
        PROCESS_INFORMATION pi{};
        if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &si, &pi)) {
            state.SkipWithError("CreateProcessA failed");
            break;
        }
        WaitForSingleObject(pi.hProcess, INFINITE);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
}
BENCHMARK(BM_CreateProcessAndWait)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
