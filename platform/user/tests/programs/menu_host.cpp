// A program that opens a popup menu for tests that drive it from another process. Its
// owner window draws the owner-drawn items in its own colours. Commands, one a line:
//   track [X Y]  open the menu at (200, 150), or at (X, Y), and answer "chosen N" when it ends
// It prints "ready PID TID OWNER" at start and "painted" once the menu is drawn whole.
#include <processthreadsapi.h>
#include <wingdi.h>
#include <winuser.h>

#include <cstdio>
#include <string>

#include "testsupport/CommandLoop.h"

namespace {

constexpr UINT kCommand = WM_APP + 40;
constexpr COLORREF kPlain = RGB(0, 128, 0), kSelected = RGB(255, 193, 79);
int drawnWhole = 0, items = 0;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_MEASUREITEM: {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            mis->itemWidth = 160;
            mis->itemHeight = 21;
            return TRUE;
        }
        case WM_DRAWITEM: {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            HBRUSH brush = CreateSolidBrush((dis->itemState & ODS_SELECTED) ? kSelected : kPlain);
            FillRect(dis->hDC, &dis->rcItem, brush);
            DeleteObject(brush);
            if (dis->itemAction == ODA_DRAWENTIRE && ++drawnWhole == items) Say("painted");
            return TRUE;
        }
        case WM_USER + 1:
            return 5;
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// 301 and 302 (checked) owner-drawn; "More" (owner-drawn, data 18) opens
// "&Alpha" 311 and "&Beta" 312; "Plain" 303 is text.
HMENU MakeMenu() {
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 311, "&Alpha");
    AppendMenuA(sub, MF_STRING, 312, "&Beta");
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_OWNERDRAW, 301, reinterpret_cast<LPCSTR>(1));
    AppendMenuA(menu, MF_OWNERDRAW | MF_CHECKED, 302, reinterpret_cast<LPCSTR>(2));
    AppendMenuA(menu, MF_OWNERDRAW | MF_POPUP, static_cast<UINT_PTR>(static_cast<uint32_t>(sub)),
                reinterpret_cast<LPCSTR>(18));
    AppendMenuA(menu, MF_STRING, 303, "Plain");
    items = 3;
    return menu;
}

}  // namespace

int main() {
    DWORD tid = qw::test::StartCommandReader(kCommand, true);
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "MenuHostOwner";
    RegisterClassA(&wc);
    HWND owner = CreateWindowExA(0, "MenuHostOwner", "Menu host", WS_POPUP, 0, 0, 10, 10, HWND(),
                                 HMENU(), HINSTANCE(), nullptr);
    char ready[96];
    std::snprintf(ready, sizeof ready, "ready %d %lu 0x%08x",
                  static_cast<int>(GetCurrentProcessId()), static_cast<unsigned long>(tid),
                  static_cast<uint32_t>(owner));
    Say(ready);
    return qw::test::RunCommandLoop(kCommand, [&](const std::string& line) {
        if (line == "quit") {
            PostQuitMessage(0);
        } else if (line.rfind("track", 0) == 0) {
            int x = 200, y = 150;
            std::sscanf(line.c_str(), "track %d %d", &x, &y);
            HMENU menu = MakeMenu();
            drawnWhole = 0;
            UINT chosen = static_cast<UINT>(
                TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr));
            DestroyMenu(menu);
            Say("chosen " + std::to_string(chosen));
        }
    });
}
