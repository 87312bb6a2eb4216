// BatteryMeter.exe, the stand-in for the system's battery meter in the notification area:
// a top-level window of class "SystemTray_Main" on a shell thread of its own, with a tray
// icon. A click on the icon opens the menu of the machine's power schemes by name, the
// active one checked; the menu runs through the thread's own message retrieval, so that
// hooks on the thread see its input, and the owner gets WM_MENUSELECT as Windows sends
// it. The chosen scheme is made active through powrprof. When the taskbar comes back
// ("TaskbarCreated") the meter starts again on a new thread. Lines of events.log:
//
//     meter ready thread=1234
//     meter scheme id=3 result=1
//
// and on standard output "ready TID" each time a meter window exists, "chosen ID" (or
// "chosen none") each time its menu has closed.
#include <handleapi.h>
#include <powrprof.h>
#include <processthreadsapi.h>
#include <qwsubsystem.h>
#include <shellapi.h>
#include <stringapiset.h>
#include <winuser.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "kernel/EventsLog.h"

QW_SUBSYSTEM_WINDOWS;

namespace {

constexpr UINT kIconMessage = WM_USER + 100;
constexpr UINT kIconId = 1;
constexpr UINT kFirstCommand = 100;
constexpr UINT kStartAgain = WM_APP + 20;  // to the main thread: a new shell thread
constexpr const char* kUsage =
    "usage: BatteryMeter.exe   the battery meter of the notification area\n";

DWORD g_mainThread = 0;
UINT g_taskbarCreated = 0;

struct Scheme {
    UINT id;
    std::string name;
};

BOOLEAN CALLBACK CollectScheme(UINT index, DWORD, LPWSTR name, DWORD, LPWSTR, PPOWER_POLICY,
                               LPARAM param) {
    auto* schemes = reinterpret_cast<std::vector<Scheme>*>(param);
    int size = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
    std::string text(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_ACP, 0, name, -1, text.data(), size, nullptr, nullptr);
    schemes->push_back({index, text});
    return TRUE;
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void AddIcon(HWND hwnd) {
    NOTIFYICONDATAA data{};
    data.cbSize = NOTIFYICONDATAA_V2_SIZE;
    data.hWnd = hwnd;
    data.uID = kIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kIconMessage;
    data.hIcon = LoadIconA(HINSTANCE(), IDI_APPLICATION);
    std::snprintf(data.szTip, sizeof data.szTip, "%s", "Power Meter");
    Shell_NotifyIconA(NIM_ADD, &data);
}

void ShowSchemes(HWND hwnd) {
    std::vector<Scheme> schemes;
    EnumPwrSchemes(CollectScheme, reinterpret_cast<LPARAM>(&schemes));
    UINT active = 0;
    bool known = GetActivePwrScheme(&active);
    HMENU menu = CreatePopupMenu();
    for (size_t i = 0; i < schemes.size(); ++i) {
        UINT flags = MF_STRING | (known && schemes[i].id == active ? MF_CHECKED : 0);
        AppendMenuA(menu, flags, kFirstCommand + i, schemes[i].name.c_str());
    }
    POINT pt{};
    GetCursorPos(&pt);
    SetForegroundWindow(hwnd);
    UINT chosen = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, pt.x, pt.y, 0, hwnd, nullptr));
    DestroyMenu(menu);
    if (chosen < kFirstCommand || chosen - kFirstCommand >= schemes.size()) {
        Say("chosen none");
        return;
    }
    UINT id = schemes[chosen - kFirstCommand].id;
    BOOLEAN done = SetActivePwrScheme(id, nullptr, nullptr);
    qw::events::Record(qw::events::Line("meter scheme").Add("id", id).Add("result", done ? 1 : 0));
    Say("chosen " + std::to_string(id));
}

LRESULT CALLBACK MeterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kIconMessage) {
        if (lParam == WM_LBUTTONUP || lParam == WM_RBUTTONUP) ShowSchemes(hwnd);
        return 0;
    }
    if (msg == g_taskbarCreated && g_taskbarCreated != 0) {
        // The shell starts again: this thread ends and a new one makes the meter anew.
        DestroyWindow(hwnd);
        PostThreadMessageA(g_mainThread, kStartAgain, 0, 0);
        return 0;
    }
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

DWORD WINAPI ShellThread(LPVOID) {
    HWND hwnd = CreateWindowExA(0, "SystemTray_Main", "", WS_POPUP, 0, 0, 0, 0, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
    if (!hwnd) return 1;
    AddIcon(hwnd);
    DWORD tid = GetCurrentThreadId();
    qw::events::Record(qw::events::Line("meter ready").Add("thread", static_cast<unsigned>(tid)));
    Say("ready " + std::to_string(tid));
    MSG msg;
    while (GetMessageA(&msg, HWND(), 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

void StartShellThread() {
    DWORD tid = 0;
    HANDLE thread = CreateThread(nullptr, 0, ShellThread, nullptr, 0, &tid);
    if (thread) CloseHandle(thread);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty()) {
        bool help = args[0] == "--help" || args[0] == "-h" || args[0] == "/?";
        (help ? std::cout : std::cerr) << kUsage;
        return help ? 0 : 2;
    }
    g_mainThread = GetCurrentThreadId();
    g_taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    WNDCLASSA wc{};
    wc.lpfnWndProc = MeterProc;
    wc.lpszClassName = "SystemTray_Main";
    if (!RegisterClassA(&wc)) return 1;
    MSG msg;
    // The main thread's own queue, before the first shell thread can post to it.
    PeekMessageA(&msg, HWND(), 0, 0, PM_NOREMOVE);
    StartShellThread();
    while (GetMessageA(&msg, HWND(), 0, 0) > 0)
        if (msg.message == kStartAgain && msg.hwnd == HWND()) StartShellThread();
    return 0;
}
