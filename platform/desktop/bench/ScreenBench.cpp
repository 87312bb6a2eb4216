// A screenshot of the whole screen: desktopd composes the wallpaper, three painted
// windows of another program, the taskbar with a tray icon, and the picture comes
// back to this process (what `quellwatt screenshot` and the tests take).
#include <benchmark/benchmark.h>
#include <winuser.h>

#include <string>

#include "../tests/BootedMachine.h"
#include "desktop/client/Screenshots.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestMachine.h"

namespace {

struct ScreenStage {
    qw::test::BootedMachine booted;
    qw::test::LineChild painter{
        (qw::test::BinDir().parent_path() / "tests" / "screen_peer").string()};
    ScreenStage() {
        Expect("ready ");
        painter.WriteLine("window A A 40 40 500 400 FF0000");
        std::string a = Expect("window ");
        painter.WriteLine("window B B 300 200 600 450 00FF00");
        Expect("window ");
        painter.WriteLine("window C C 100 300 400 300 0000FF");
        Expect("window ");
        painter.WriteLine("tray " + a + " 1 FF00FF Bench");
        Expect("tray ");
    }
    std::string Expect(const std::string& prefix) {
        for (;;) {
            std::string line = painter.ReadLine();
            if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
        }
    }
};

void BM_ScreenshotOfTheScreen(benchmark::State& state) {
    static ScreenStage* stage = new ScreenStage;
    (void)stage;
    qw::desktop::Picture picture;
    for (auto _ : state) {
        if (qw::desktop::TakeScreenshot(HWND(), &picture) != 0) state.SkipWithError("no picture");
        benchmark::DoNotOptimize(picture.pixels.data());
    }
}
BENCHMARK(BM_ScreenshotOfTheScreen)->Unit(benchmark::kMillisecond);

}  // namespace
