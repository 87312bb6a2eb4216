// How long path resolution, searches and profile reads take in a folder of n files.
#include <benchmark/benchmark.h>
#include <fileapi.h>
#include <handleapi.h>
#include <privateprofile.h>

#include <fstream>
#include <string>

#include "testsupport/TestMachine.h"

namespace {

namespace fs = std::filesystem;

// One machine for the whole run (a process finds its machine once), with a folder
// C:\Tasks<n> of n files for each size.
std::string Folder(int n) {
    static qw::test::TestMachine* machine = [] {
        auto* m = new qw::test::TestMachine;
        std::ofstream(m->DriveC() / "WINDOWS" / "qw.ini")
            << "[Quellwatt]\r\nCurrentVersion=7.02.00\r\nProfileManagement=0102\r\n";
        return m;
    }();
    fs::path folder = machine->DriveC() / ("Tasks" + std::to_string(n));
    if (!fs::exists(folder)) {
        fs::create_directories(folder);
        for (int i = 0; i < n; ++i)
            std::ofstream(folder / ("Alarm program " + std::to_string(i) + ".job"));
        std::ofstream(folder / "Low Battery Alarm Program.job");
    }
    return "C:\\Tasks" + std::to_string(n) + "\\";
}

void Attributes(benchmark::State& state, const char* name) {
    std::string path = Folder(static_cast<int>(state.range(0))) + name;
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) state.SkipWithError("missing");
    for (auto _ : state) benchmark::DoNotOptimize(GetFileAttributesA(path.c_str()));
}
BENCHMARK_CAPTURE(Attributes, exact, "Low Battery Alarm Program.job")->Arg(10)->Arg(1000);
BENCHMARK_CAPTURE(Attributes, other_case, "low battery alarm program.JOB")->Arg(10)->Arg(1000);
BENCHMARK_CAPTURE(Attributes, alias, "LOWBAT~1.JOB")->Arg(10)->Arg(1000);

void FindAll(benchmark::State& state) {
    std::string pattern = Folder(static_cast<int>(state.range(0))) + "*.job";
    WIN32_FIND_DATAA data;
    for (auto _ : state) {
        HANDLE h = FindFirstFileA(pattern.c_str(), &data);
        if (h == INVALID_HANDLE_VALUE) state.SkipWithError("nothing found");
        while (FindNextFileA(h, &data)) {
        }
        FindClose(h);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FindAll)->Arg(10)->Arg(1000);

void ProfileString(benchmark::State& state) {
    Folder(0);
    char buffer[64];
    for (auto _ : state)
        benchmark::DoNotOptimize(GetPrivateProfileStringA("Quellwatt", "CurrentVersion", "", buffer,
                                                          sizeof buffer, "qw.ini"));
}
BENCHMARK(ProfileString);

}  // namespace
