// AHotkey.exe, the stand-in for the maker's hot-key utility: a hidden window of class
// "AHotkey" titled "AHotkey Window". Programs register a window with WM_USER (wParam the
// window) and leave with WM_USER + 1; every key it is given goes to each registered window
// as message 0x1401 with the key's code in wParam (a release with 0x80 added to the low
// byte). Keys come from the window's own keyboard input and from WM_USER + 2 (wParam the
// code), which `AHotkey.exe --send CODE` and `quellwatt hotkey` post. Each registration
// and key is a line of events.log:
//
//     hotkey register window=0x00010001
//     hotkey key code=60 windows=1
#include <qwsubsystem.h>
#include <winuser.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "kernel/EventsLog.h"

QW_SUBSYSTEM_WINDOWS;

namespace {

constexpr UINT kKeyMessage = 0x1401;
constexpr const char* kUsage =
    "usage: AHotkey.exe              the hot-key utility's window\n"
    "       AHotkey.exe --send CODE  give the running utility a key (60 the profile key)\n";

std::vector<HWND> g_registered;

void Forward(WPARAM code) {
    for (HWND hwnd : g_registered) PostMessageA(hwnd, kKeyMessage, code, 0);
    qw::events::Record(qw::events::Line("hotkey key")
                           .Add("code", static_cast<unsigned>(code))
                           .Add("windows", g_registered.size()));
}

LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_USER: {
            HWND window(static_cast<uint32_t>(wParam));
            if (std::find(g_registered.begin(), g_registered.end(), window) == g_registered.end())
                g_registered.push_back(window);
            qw::events::Record(qw::events::Line("hotkey register").Add("window", window));
            return 0;
        }
        case WM_USER + 1: {
            HWND window(static_cast<uint32_t>(wParam));
            g_registered.erase(std::remove(g_registered.begin(), g_registered.end(), window),
                               g_registered.end());
            qw::events::Record(qw::events::Line("hotkey unregister").Add("window", window));
            return 0;
        }
        case WM_USER + 2:
            Forward(wParam & 0xFFFF);
            return 0;
        case WM_KEYDOWN:
            Forward(wParam & 0x7F);
            return 0;
        case WM_KEYUP:
            Forward((wParam & 0x7F) | 0x80);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "/?")) {
        std::cout << kUsage;
        return 0;
    }
    if (!args.empty() && args[0] == "--send") {
        char* end = nullptr;
        unsigned long code = args.size() == 2 ? std::strtoul(args[1].c_str(), &end, 0) : 0;
        if (args.size() != 2 || end == args[1].c_str() || *end != '\0' || code > 0xFFFF) {
            std::cerr << "AHotkey: --send needs a code 0..65535\n" << kUsage;
            return 2;
        }
        HWND utility = FindWindowA("AHotkey", "AHotkey Window");
        if (!utility || !PostMessageA(utility, WM_USER + 2, code, 0)) {
            std::cerr << "AHotkey: the hot-key utility is not running\n";
            return 1;
        }
        return 0;
    }
    if (!args.empty()) {
        std::cerr << "AHotkey: unknown argument " << args[0] << "\n" << kUsage;
        return 2;
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = Procedure;
    wc.lpszClassName = "AHotkey";
    if (!RegisterClassA(&wc)) return 1;
    HWND hwnd = CreateWindowExA(0, "AHotkey", "AHotkey Window", WS_POPUP, 0, 0, 0, 0, HWND(),
                                HMENU(), HINSTANCE(), nullptr);
    if (!hwnd) return 1;
    MSG msg;
    while (GetMessageA(&msg, HWND(), 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
