// How long painting takes: a 400 x 300 window repainted in full (InvalidateRect, then
// WM_PAINT from the queue: BeginPaint, a fill, a line of text, EndPaint), and a themed
// push button drawn with its text.
#include <benchmark/benchmark.h>
#include <uxtheme.h>
#include <vssym32.h>
#include <wingdi.h>
#include <winuser.h>

#include <cstring>
#include <string>

#include "kernel/CodePage.h"

namespace {

constexpr int kWidth = 400, kHeight = 300;
int paints = 0;

const std::string& Line() {
    static const std::string text = qw::codepage::Utf8ToAnsi("Максимальная производительность");
    return text;
}

HFONT Tahoma() {
    static HFONT font = [] {
        LOGFONTA log{};
        log.lfHeight = -11;
        std::strcpy(log.lfFaceName, "Tahoma");
        return CreateFontIndirectA(&log);
    }();
    return font;
}

LRESULT CALLBACK Painter(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT) return DefWindowProcA(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ old = SelectObject(dc, Tahoma());
    SetBkMode(dc, TRANSPARENT);
    RECT line{10, 10, kWidth - 10, 30};
    DrawTextA(dc, Line().data(), int(Line().size()), &line, DT_SINGLELINE | DT_VCENTER);
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
    ++paints;
    return 0;
}

HWND Window() {
    static HWND hwnd = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Painter;
        wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        wc.lpszClassName = "PaintBench";
        RegisterClassA(&wc);
        return CreateWindowExA(0, "PaintBench", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                               HWND(), HMENU(), HINSTANCE(), nullptr);
    }();
    return hwnd;
}

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

void RepaintWindow(benchmark::State& state) {
    HWND hwnd = Window();
    Pump();
    int before = paints;
    for (auto _ : state) {
        InvalidateRect(hwnd, nullptr, TRUE);
        Pump();
    }
    if (paints - before != static_cast<int>(state.iterations()))
        state.SkipWithError("not every invalidation was painted");
}
BENCHMARK(RepaintWindow)->Unit(benchmark::kMicrosecond);

void ThemedPushButton(benchmark::State& state) {
    HWND hwnd = Window();
    HTHEME theme = OpenThemeData(hwnd, u"Button");
    if (!theme) {
        state.SkipWithError("no visual style");
        return;
    }
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, Tahoma());
    RECT r{10, 40, 85, 63}, content{};
    for (auto _ : state) {
        DrawThemeBackground(theme, dc, BP_PUSHBUTTON, PBS_HOT, &r, nullptr);
        GetThemeBackgroundContentRect(theme, dc, BP_PUSHBUTTON, PBS_HOT, &r, &content);
        DrawThemeText(theme, dc, BP_PUSHBUTTON, PBS_HOT, u"Применить", -1,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, &content);
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    CloseThemeData(theme);
}
BENCHMARK(ThemedPushButton)->Unit(benchmark::kMicrosecond);

}  // namespace
