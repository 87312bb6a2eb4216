// How long an icon takes to load at its own size and scaled, and to extract from a file,
// over the system's own images (the platform library's resources).
#include <benchmark/benchmark.h>
#include <shellapi.h>
#include <winuser.h>

#include "kernel/ModuleTable.h"
#include "kernel/ResourceDirectory.h"
#include "kernel/WinPath.h"
#include "testsupport/TestMachine.h"

namespace {

void Machine() {
    static qw::test::TestMachine* machine = new qw::test::TestMachine;
    (void)machine;
}

void LoadIcon(benchmark::State& state) {
    Machine();
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        HICON icon = HICON(LoadImageA(HINSTANCE(), IDI_INFORMATION, IMAGE_ICON, size, size, 0));
        if (!icon) state.SkipWithError("no icon");
        DestroyIcon(icon);
    }
}
// 48 is drawn; 64 is scaled from it.
BENCHMARK(LoadIcon)->Arg(16)->Arg(48)->Arg(64);

void LoadSharedIcon(benchmark::State& state) {
    Machine();
    for (auto _ : state) benchmark::DoNotOptimize(LoadIconA(HINSTANCE(), IDI_WARNING));
}
BENCHMARK(LoadSharedIcon);

void ExtractFromFile(benchmark::State& state) {
    Machine();
    std::string file =
        qw::paths::ToWindows(qw::modules::HostPath(qw::resources::SystemResources()));
    for (auto _ : state) {
        HICON icon = ExtractIconA(HINSTANCE(), file.c_str(), 3);
        if (!icon) state.SkipWithError("no icon");
        DestroyIcon(icon);
    }
}
BENCHMARK(ExtractFromFile);

}  // namespace
