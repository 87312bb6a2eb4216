// What the framework adds to a message: SendMessage to a window of the calling
// thread through a plain window procedure, and through a window object whose
// handler is the last of a derived map's entries; and what a frame's life costs.
#include <afxwin.h>
#include <benchmark/benchmark.h>

namespace {

constexpr UINT WM_BENCH = WM_USER + 20;

LRESULT CALLBACK Plain(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_BENCH) return static_cast<LRESULT>(w) + l;
    return DefWindowProcA(hwnd, msg, w, l);
}

class CBenchFrame : public CFrameWnd {
protected:
    afx_msg void OnTimer(UINT_PTR) {}
    afx_msg void OnDestroy() { CFrameWnd::OnDestroy(); }
    afx_msg BOOL OnQueryEndSession() { return TRUE; }
    afx_msg LRESULT OnBench(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w) + l; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBenchFrame, CFrameWnd)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_QUERYENDSESSION()
ON_MESSAGE(WM_BENCH, &CBenchFrame::OnBench)
END_MESSAGE_MAP()

void SendToPlainProcedure(benchmark::State& state) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "BenchPlain";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "BenchPlain", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(SendMessageA(hwnd, WM_BENCH, 1, 2));
    DestroyWindow(hwnd);
}
BENCHMARK(SendToPlainProcedure);

void SendToMappedHandler(benchmark::State& state) {
    auto* frame = new CBenchFrame;
    if (!frame->Create(nullptr, "Bench", WS_POPUP)) state.SkipWithError("Create");
    for (auto _ : state) benchmark::DoNotOptimize(frame->SendMessage(WM_BENCH, 1, 2));
    frame->DestroyWindow();
}
BENCHMARK(SendToMappedHandler);

void SendUnmappedToDefault(benchmark::State& state) {
    auto* frame = new CBenchFrame;
    if (!frame->Create(nullptr, "Bench", WS_POPUP)) state.SkipWithError("Create");
    for (auto _ : state) benchmark::DoNotOptimize(frame->SendMessage(WM_USER + 99, 1, 2));
    frame->DestroyWindow();
}
BENCHMARK(SendUnmappedToDefault);

// A plain window's whole life, for comparison.
void CreateAndDestroyPlainWindow(benchmark::State& state) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "BenchPlainLife";
    RegisterClassA(&wc);
    for (auto _ : state) {
        HWND hwnd = CreateWindowExA(0, "BenchPlainLife", "Bench", WS_POPUP, 0, 0, 1, 1, HWND(),
                                    HMENU(), HINSTANCE(), nullptr);
        if (!hwnd) state.SkipWithError("CreateWindowExA");
        DestroyWindow(hwnd);
    }
}
BENCHMARK(CreateAndDestroyPlainWindow)->Unit(benchmark::kMicrosecond);

// A frame's whole life: its window made (with the creation hook) and destroyed.
void CreateAndDestroyFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto* frame = new CBenchFrame;
        if (!frame->Create(nullptr, "Bench", WS_POPUP)) state.SkipWithError("Create");
        frame->DestroyWindow();
    }
}
BENCHMARK(CreateAndDestroyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
