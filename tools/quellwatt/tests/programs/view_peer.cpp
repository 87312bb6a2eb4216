// A program with a tray icon and a window, for the live view's tests. The icon's
// right click opens a popup menu of two profiles at (800, 500); the chosen profile
// colours the window (A blue, B red) and, with the power source, names the icon's
// tip ("Profile B, battery"); on batteries the icon is orange, on mains green.
// Lines on standard input: "fill RRGGBB" repaints the window in that colour and
// answers "painted"; "quit". It prints "ready HWND" at start and "chosen N" when a
// profile was chosen.
#include <processthreadsapi.h>
#include <shellapi.h>
#include <systempower.h>
#include <wingdi.h>
#include <winuser.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/Hex.h"
#include "testsupport/CommandLoop.h"

namespace {

constexpr UINT kCommand = WM_APP + 41;
constexpr UINT kTrayCallback = WM_APP + 42;
int profile = 1;
COLORREF fill = RGB(0, 0, 255);
HWND window;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool OnBatteries() {
    SYSTEM_POWER_STATUS status{};
    return GetSystemPowerStatus(&status) && status.ACLineStatus == 0;
}

HICON SolidIcon(COLORREF colour) {
    std::vector<uint32_t> bits(16 * 16, 0xFF000000u | (GetRValue(colour) << 16) |
                                            (GetGValue(colour) << 8) | GetBValue(colour));
    std::vector<uint32_t> mask(16 * 16, 0);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = CreateBitmap(16, 16, 1, 32, bits.data());
    info.hbmMask = CreateBitmap(16, 16, 1, 32, mask.data());
    return CreateIconIndirect(&info);
}

void ShowIcon(DWORD op) {
    bool battery = OnBatteries();
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = 1;
    data.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
    data.uCallbackMessage = kTrayCallback;
    data.hIcon = SolidIcon(battery ? RGB(255, 128, 0) : RGB(0, 200, 0));
    std::string tip =
        std::string("Profile ") + (profile == 1 ? "A" : "B") + (battery ? ", battery" : ", mains");
    std::strncpy(data.szTip, tip.c_str(), sizeof data.szTip - 1);
    Shell_NotifyIconA(op, &data);
}

void Repaint() {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            HBRUSH brush = CreateSolidBrush(fill);
            RECT client;
            GetClientRect(hwnd, &client);
            FillRect(dc, &client, brush);
            DeleteObject(brush);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_POWERBROADCAST:
            ShowIcon(NIM_MODIFY);
            return TRUE;
        case kTrayCallback:
            if (lParam == WM_RBUTTONUP) {
                HMENU menu = CreatePopupMenu();
                AppendMenuA(menu, MF_STRING | (profile == 1 ? MF_CHECKED : 0), 1, "Profile A");
                AppendMenuA(menu, MF_STRING | (profile == 2 ? MF_CHECKED : 0), 2, "Profile B");
                SetForegroundWindow(hwnd);
                UINT chosen = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 800, 500,
                                                  0, hwnd, nullptr));
                DestroyMenu(menu);
                if (chosen != 0) {
                    profile = int(chosen);
                    fill = profile == 1 ? RGB(0, 0, 255) : RGB(255, 0, 0);
                    Repaint();
                    ShowIcon(NIM_MODIFY);
                }
                Say("chosen " + std::to_string(chosen));
            }
            return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void Run(const std::string& line) {
    if (line == "quit") {
        ShowIcon(NIM_DELETE);
        PostQuitMessage(0);
    } else if (line.rfind("fill ", 0) == 0) {
        unsigned long rgb = std::stoul(line.substr(5), nullptr, 16);
        fill = RGB((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
        Repaint();
        Say("painted");
    }
}

}  // namespace

int main() {
    qw::test::StartCommandReader(kCommand, true);
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "ViewPeer";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "ViewPeer", "View peer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                             300, 200, HWND(), HMENU(), HINSTANCE(), nullptr);
    UpdateWindow(window);
    ShowIcon(NIM_ADD);
    Say("ready " + qw::Hex(window.value));
    return qw::test::RunCommandLoop(kCommand, Run);
}
