// How long a dialog of 21 controls takes from its template to its first full paint:
// made, shown, and every WM_PAINT of it and its controls handled.
#include <benchmark/benchmark.h>
#include <winuser.h>

#include <memory>

#include "testsupport/TestMachine.h"

namespace {

INT_PTR CALLBACK Quiet(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}

void PaintAll() {
    MSG msg;
    while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

void BM_DialogFromTemplateToFirstPaint(benchmark::State& state) {
    auto machine = std::make_unique<qw::test::TestMachine>();
    // The classes, fonts and drawing library are loaded once, as in a program that has
    // shown a window before.
    HWND warm = CreateDialogParamA(HINSTANCE(), MAKEINTRESOURCE(100), HWND(), Quiet, 0);
    PaintAll();
    DestroyWindow(warm);
    for (auto _ : state) {
        HWND dlg = CreateDialogParamA(HINSTANCE(), MAKEINTRESOURCE(100), HWND(), Quiet, 0);
        if (!dlg) {
            state.SkipWithError("no dialog");
            break;
        }
        PaintAll();
        state.PauseTiming();
        DestroyWindow(dlg);
        PaintAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DialogFromTemplateToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
