// A popup menu of 12 owner-drawn items, as the tray's menus are: from TrackPopupMenu to
// the owner having drawn the last item (the menu fully painted), and the whole round of
// opening, painting and closing. Guide: painted within one 60 Hz frame (16 ms).
#include <benchmark/benchmark.h>
#include <wingdi.h>
#include <winuser.h>

#include <chrono>
#include <string>

namespace {

constexpr int kItems = 12;
constexpr WPARAM kEscape = 0x1B;

using Clock = std::chrono::steady_clock;
Clock::time_point painted;
int drawn = 0;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_MEASUREITEM: {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            mis->itemWidth = 250;
            mis->itemHeight = 21;
            return TRUE;
        }
        case WM_DRAWITEM: {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            HBRUSH back = CreateSolidBrush(
                (dis->itemState & ODS_SELECTED) ? RGB(255, 193, 79) : GetSysColor(COLOR_MENU));
            FillRect(dis->hDC, &dis->rcItem, back);
            DeleteObject(back);
            RECT strip{dis->rcItem.left, dis->rcItem.top, dis->rcItem.left + 25,
                       dis->rcItem.bottom};
            HBRUSH stripBrush = CreateSolidBrush(RGB(181, 181, 181));
            FillRect(dis->hDC, &strip, stripBrush);
            DeleteObject(stripBrush);
            std::string text = "Профиль " + std::to_string(dis->itemID);
            RECT r = dis->rcItem;
            r.left += 50;
            SetBkMode(dis->hDC, TRANSPARENT);
            DrawTextA(dis->hDC, text.c_str(), static_cast<int>(text.size()), &r,
                      DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS);
            if (dis->itemAction == ODA_DRAWENTIRE && ++drawn == kItems) {
                painted = Clock::now();
                PostMessageA(hwnd, WM_KEYDOWN, kEscape, 0);
            }
            return TRUE;
        }
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

struct Stage {
    HWND owner;
    HMENU menu;
    Stage() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = "BenchMenuOwner";
        RegisterClassA(&wc);
        owner = CreateWindowExA(0, "BenchMenuOwner", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
        menu = CreatePopupMenu();
        for (int i = 0; i < kItems; ++i)
            AppendMenuA(menu, MF_OWNERDRAW, static_cast<UINT_PTR>(100 + i),
                        reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(i + 1)));
    }
    // One tracking, until the menu closed; the time it took to be painted.
    double Track() {
        drawn = 0;
        Clock::time_point start = Clock::now();
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 300, 200, 0, owner, nullptr);
        return std::chrono::duration<double>(painted - start).count();
    }
};

Stage& stage() {
    static Stage* s = new Stage;
    return *s;
}

void BM_OwnerDrawnMenuPainted(benchmark::State& state) {
    Stage& s = stage();
    s.Track();  // fonts and the drawing library loaded
    for (auto _ : state) state.SetIterationTime(s.Track());
}
BENCHMARK(BM_OwnerDrawnMenuPainted)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OwnerDrawnMenuOpenPaintClose(benchmark::State& state) {
    Stage& s = stage();
    s.Track();
    for (auto _ : state) s.Track();
}
BENCHMARK(BM_OwnerDrawnMenuOpenPaintClose)->Unit(benchmark::kMillisecond);

}  // namespace
