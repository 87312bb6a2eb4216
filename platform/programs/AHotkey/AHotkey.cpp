// AHotkey.exe, the stand-in for the maker's hot-key utility: a hidden window of class
// "AHotkey" titled "AHotkey Window". Programs register a window with WM_USER (wParam the
// window) and leave with WM_USER + 1; every key it is given goes to each registered window
// as message 0x1401 with the key's code in wParam (a release with 0x80 added to the low
// byte). Keys come from the window's own keyboard input and from WM_USER + 2 (wParam the
// code), which `AHotkey.exe --send CODE` and `quellwatt hotkey` post, and from the
// machine's keyboard wherever the focus is: the chords [hotkey] profile_key (code 60,
// Ctrl+Alt+F2 when absent) and apply_key (code 28, Ctrl+Alt+Enter) of machine.ini are
// its hot keys. Each registration and key is a line of events.log:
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

#include "desktop/client/InputScript.h"
#include "kernel/EventsLog.h"
#include "kernel/Machine.h"

QW_SUBSYSTEM_WINDOWS;

namespace {

constexpr UINT kKeyMessage = 0x1401;
constexpr const char* kUsage =
    "usage: AHotkey.exe              the hot-key utility's window\n"
    "       AHotkey.exe --send CODE  give the running utility a key (60 the profile key)\n";

std::vector<HWND> g_registered;

// The utility's chords: the hot key's id is the code it gives.
struct Chord {
    const char* key;
    const char* fallback;
    UINT code;
};
constexpr Chord kChords[] = {{"profile_key", "Ctrl+Alt+F2", 60},
                             {"apply_key", "Ctrl+Alt+Enter", 28}};

void RegisterChords(HWND hwnd) {
    qw::Machine* machine = qw::Machine::TryCurrent();
    for (const Chord& c : kChords) {
        std::string text =
            machine != nullptr ? machine->Config().Text("hotkey", c.key, c.fallback) : c.fallback;
        std::vector<UINT> keys;
        std::string error;
        UINT modifiers = 0, vk = 0;
        if (qw::desktop::script::ParseChord(text, &keys, &error))
            for (UINT k : keys) {
                if (k == VK_MENU)
                    modifiers |= MOD_ALT;
                else if (k == VK_CONTROL)
                    modifiers |= MOD_CONTROL;
                else if (k == VK_SHIFT)
                    modifiers |= MOD_SHIFT;
                else if (k == VK_LWIN || k == VK_RWIN)
                    modifiers |= MOD_WIN;
                else
                    vk = k;
            }
        bool taken = vk != 0 && RegisterHotKey(hwnd, static_cast<int>(c.code), modifiers, vk);
        qw::events::Record(qw::events::Line("hotkey chord")
                               .Add("key", text)
                               .Add("code", c.code)
                               .Add("registered", taken ? "yes" : "no"));
    }
}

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
        case WM_HOTKEY:
            Forward(wParam & 0xFF);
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
    RegisterChords(hwnd);
    MSG msg;
    while (GetMessageA(&msg, HWND(), 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
