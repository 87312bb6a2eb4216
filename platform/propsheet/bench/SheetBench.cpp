// How long a property sheet of two pages and a wizard take from PropertySheetA to their
// first full paint: the frame, its buttons and the first page made, shown, and every
// WM_PAINT handled.
#include <benchmark/benchmark.h>
#include <prsht.h>
#include <winuser.h>

#include <memory>

#include "../tests/SheetTests.h"
#include "testsupport/TestMachine.h"

namespace {

INT_PTR CALLBACK Quiet(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}

void PaintAll() {
    MSG msg;
    while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

HWND Make(bool wizard) {
    PROPSHEETPAGEA pages[2] = {};
    const int templates[2] = {wizard ? IDD_WIZ_NAME : IDD_GENERAL,
                              wizard ? IDD_WIZ_READY : IDD_SHARED};
    for (int i = 0; i < 2; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEA);
        pages[i].pszTemplate = MAKEINTRESOURCE(templates[i]);
        pages[i].pfnDlgProc = Quiet;
    }
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | (wizard ? PSH_WIZARD : 0);
    header.pszCaption = "Power Options";
    header.nPages = 2;
    header.ppsp = pages;
    return HWND(static_cast<uint32_t>(PropertySheetA(&header)));
}

void SheetToFirstPaint(benchmark::State& state, bool wizard) {
    auto machine = std::make_unique<qw::test::TestMachine>();
    // Classes, fonts and the drawing library loaded once, as in a program that has shown a
    // window before.
    HWND warm = Make(wizard);
    PaintAll();
    DestroyWindow(warm);
    for (auto _ : state) {
        HWND sheet = Make(wizard);
        if (!sheet) {
            state.SkipWithError("no sheet");
            break;
        }
        PaintAll();
        state.PauseTiming();
        DestroyWindow(sheet);
        PaintAll();
        state.ResumeTiming();
    }
}

void BM_PropertySheetToFirstPaint(benchmark::State& state) {
    SheetToFirstPaint(state, false);
}
void BM_WizardToFirstPaint(benchmark::State& state) {
    SheetToFirstPaint(state, true);
}
BENCHMARK(BM_PropertySheetToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WizardToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
