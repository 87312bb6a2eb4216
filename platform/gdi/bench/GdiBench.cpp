// How long drawing takes: a 400 x 300 picture filled and drawn in full (rectangles,
// lines, text), one line of DrawTextA, measuring text, and copying the picture.
#include <benchmark/benchmark.h>
#include <wingdi.h>

#include <cstring>
#include <string>

#include "kernel/CodePage.h"

namespace {

constexpr int kWidth = 400, kHeight = 300;

struct Picture {
    Picture() {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap = CreateDIBSection(HDC(), &info, DIB_RGB_COLORS, &bits, HANDLE(), 0);
        dc = CreateCompatibleDC(HDC());
        old = SelectObject(dc, bitmap);
        LOGFONTA log{};
        log.lfHeight = -11;
        log.lfWeight = FW_NORMAL;
        std::strcpy(log.lfFaceName, "Tahoma");
        font = CreateFontIndirectA(&log);
        SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
    }
    ~Picture() {
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
        DeleteObject(font);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    HFONT font;
    void* bits = nullptr;
};

const std::string& Line() {
    static const std::string text = qw::codepage::Utf8ToAnsi("Максимальная производительность");
    return text;
}

// The first text a process draws: fonts and pango set up, the face found (first, so
// that nothing has loaded them yet).
void FirstText(benchmark::State& state) {
    for (auto _ : state) {
        Picture p;
        RECT r{10, 10, 300, 30};
        DrawTextA(p.dc, Line().data(), int(Line().size()), &r, DT_SINGLELINE);
    }
}
BENCHMARK(FirstText)->Iterations(1)->Unit(benchmark::kMillisecond);

void FullPicture(benchmark::State& state) {
    Picture p;
    HBRUSH back = CreateSolidBrush(RGB(185, 223, 220));
    HBRUSH panel = CreateSolidBrush(RGB(255, 193, 79));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(120, 156, 153));
    SelectObject(p.dc, pen);
    SelectObject(p.dc, panel);
    const std::string& text = Line();
    for (auto _ : state) {
        RECT all{0, 0, kWidth, kHeight};
        FillRect(p.dc, &all, back);
        // Twelve rows as the owner-drawn lists draw them: a framed box, a line, a text.
        for (int row = 0; row < 12; ++row) {
            int y = row * 25;
            Rectangle(p.dc, 4, y + 2, kWidth - 4, y + 24);
            MoveToEx(p.dc, 30, y + 2, nullptr);
            LineTo(p.dc, 30, y + 24);
            RECT r{36, y + 2, kWidth - 8, y + 24};
            DrawTextA(p.dc, text.data(), int(text.size()), &r,
                      DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
        benchmark::DoNotOptimize(p.bits);
    }
    SelectObject(p.dc, GetStockObject(BLACK_PEN));
    SelectObject(p.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(back);
    DeleteObject(panel);
}
BENCHMARK(FullPicture)->Unit(benchmark::kMicrosecond);

void FillWhole(benchmark::State& state) {
    Picture p;
    HBRUSH brush = CreateSolidBrush(RGB(185, 223, 220));
    RECT all{0, 0, kWidth, kHeight};
    for (auto _ : state) FillRect(p.dc, &all, brush);
    DeleteObject(brush);
}
BENCHMARK(FillWhole)->Unit(benchmark::kMicrosecond);

void DrawTextOneLine(benchmark::State& state) {
    Picture p;
    const std::string& text = Line();
    for (auto _ : state) {
        RECT r{10, 10, 300, 30};
        DrawTextA(p.dc, text.data(), int(text.size()), &r, DT_SINGLELINE | DT_VCENTER);
    }
}
BENCHMARK(DrawTextOneLine)->Unit(benchmark::kMicrosecond);

void TextExtent(benchmark::State& state) {
    Picture p;
    const std::string& text = Line();
    SIZE size{};
    for (auto _ : state) GetTextExtentPoint32A(p.dc, text.data(), int(text.size()), &size);
    benchmark::DoNotOptimize(size);
}
BENCHMARK(TextExtent)->Unit(benchmark::kMicrosecond);

void CopyWhole(benchmark::State& state) {
    Picture from, to;
    for (auto _ : state) BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
}
BENCHMARK(CopyWhole)->Unit(benchmark::kMicrosecond);

}  // namespace
