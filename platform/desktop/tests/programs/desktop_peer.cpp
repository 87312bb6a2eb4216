// A program for the desktop tests: makes windows and sends, posts and finds as
// told on standard input, one command a line; answers on standard output.
//   window CLASS TITLE          -> hwnd 0x...
//   register NAME               -> atom 0x...
//   find CLASS TITLE            -> found 0x...   ("-" for no title)
//   send HWND MSG WPARAM LPARAM -> sent RESULT ERROR
//   post HWND MSG WPARAM LPARAM -> posted RESULT ERROR
//   timer HWND ID MS            -> (later) timer ID ELAPSED_MS
//   hook                        -> hooked; then: foreground HWND, on every foreground change
//   foreground HWND             -> set RESULT
//   tray HWND ID TIP            -> tray RESULT; clicks: trayclick ID LPARAM
//   refuse                      -> refusing; WM_QUERYENDSESSION is answered FALSE from now
//   wts HWND FLAGS / unwts HWND -> wts|unwts RESULT ERROR; then: session WPARAM LPARAM
//   box HWND STYLE TEXT         -> (once answered) box RESULT ERROR; caption "Peer"
//   load NAME                   -> loaded 0x... (LoadLibraryA)
//   sethook TID                 -> sethook HHOOK ERROR: QwHookLib.dll's WH_CALLWNDPROC on TID
//   hookstate                   -> hookstate N: the sends QwHookLib.dll's hook saw here
//                                  ("none" while the library is not loaded)
//   rect HWND                   -> rect LEFT TOP RIGHT BOTTOM ERROR (GetWindowRect)
//   place HWND X Y CX CY FLAGS  -> placed RESULT ERROR (SetWindowPos, HWND_TOP)
//   quit
// Its windows answer WM_USER+1 with wParam+lParam, hang forever on WM_USER+2,
// send WM_USER+1 (7, 8) to the window in wParam on WM_USER+3 and answer with
// that result plus 1, count posted WM_USER+5, answer WM_USER+4 with the count
// and print it (count N) on WM_USER+6, and answer WM_USER+7 with 1 when a
// WM_USER+8 waits in its queue (taking it). They print what the placement
// messages carry: wm_poschanging X Y CX CY FLAGS, wm_poschanged (the same),
// wm_move X Y, wm_size KIND CX CY, and wm_enable BENABLE.
#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <qwsubsystem.h>
#include <shellapi.h>
#include <unistd.h>
#include <winerror.h>
#include <winuser.h>
#include <wtsapi32.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "kernel/Hex.h"
#include "testsupport/CommandLoop.h"

QW_SUBSYSTEM_WINDOWS;

namespace {

constexpr UINT kCommand = WM_APP + 100;
constexpr UINT kTrayCallback = WM_APP + 7;
long posts = 0;
bool refuseEnd = false;  // answer WM_QUERYENDSESSION with FALSE
std::map<UINT_PTR, std::chrono::steady_clock::time_point> timerStarts;

void Say(const std::string& line) {
    std::cout << line << std::endl;
}

using qw::Hex;

LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_USER + 1:
            return static_cast<LRESULT>(wp) + lp;
        case WM_USER + 2:
            for (;;) pause();
        case WM_USER + 3:
            return SendMessageA(HWND(static_cast<uint32_t>(wp)), WM_USER + 1, 7, 8) + 1;
        case WM_USER + 4:
            return posts;
        case WM_USER + 5:
            ++posts;
            return 0;
        case WM_USER + 6:
            Say("count " + std::to_string(posts));
            return 0;
        case WM_USER + 7: {  // was WM_USER+8 posted before this was sent?
            MSG posted;
            return PeekMessageA(&posted, hwnd, WM_USER + 8, WM_USER + 8, PM_REMOVE) ? 1 : 0;
        }
        case WM_TIMER: {
            auto started = timerStarts[wp];
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - started)
                          .count();
            KillTimer(hwnd, wp);
            Say("timer " + std::to_string(wp) + " " + std::to_string(ms));
            return 0;
        }
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED: {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
            Say(std::string(msg == WM_WINDOWPOSCHANGING ? "wm_poschanging " : "wm_poschanged ") +
                std::to_string(pos->x) + " " + std::to_string(pos->y) + " " +
                std::to_string(pos->cx) + " " + std::to_string(pos->cy) + " " + Hex(pos->flags));
            return DefWindowProcA(hwnd, msg, wp, lp);
        }
        case WM_ENABLE:
            Say("wm_enable " + std::to_string(wp));
            return 0;
        case WM_MOVE:
            Say("wm_move " + std::to_string(static_cast<short>(LOWORD(lp))) + " " +
                std::to_string(static_cast<short>(HIWORD(lp))));
            return 0;
        case WM_SIZE:
            Say("wm_size " + std::to_string(wp) + " " + std::to_string(LOWORD(lp)) + " " +
                std::to_string(HIWORD(lp)));
            return 0;
        case WM_QUERYENDSESSION:
            Say("queryend");
            return refuseEnd ? FALSE : TRUE;
        case WM_ENDSESSION:
            Say("endsession " + std::to_string(wp));
            return 0;
        case WM_WTSSESSION_CHANGE:
            Say("session " + std::to_string(wp) + " " + std::to_string(lp));
            return 0;
        case kTrayCallback:
            Say("trayclick " + std::to_string(wp) + " " + Hex(static_cast<uint32_t>(lp)));
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG, LONG, DWORD, DWORD) {
    if (event == EVENT_SYSTEM_FOREGROUND) Say("foreground " + Hex(hwnd.value));
}

uint64_t Number(const std::string& s) {
    return std::stoull(s, nullptr, 0);
}

void Run(const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    static std::set<std::string> classes;
    if (verb == "window") {
        std::string cls, title;
        in >> cls >> title;
        if (classes.insert(cls).second) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = PeerProc;
            wc.lpszClassName = cls.c_str();
            RegisterClassA(&wc);
        }
        HWND h = CreateWindowExA(0, cls.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                 HWND(), HMENU(), HINSTANCE(), nullptr);
        Say("hwnd " + Hex(h.value));
    } else if (verb == "rect") {
        std::string h;
        in >> h;
        RECT r{};
        SetLastError(0);
        BOOL ok = GetWindowRect(HWND(static_cast<uint32_t>(Number(h))), &r);
        Say("rect " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
            std::to_string(r.right) + " " + std::to_string(r.bottom) + " " +
            std::to_string(ok ? 0 : GetLastError()));
    } else if (verb == "place") {
        std::string h, x, y, cx, cy, flags;
        in >> h >> x >> y >> cx >> cy >> flags;
        SetLastError(0);
        BOOL ok = SetWindowPos(HWND(static_cast<uint32_t>(Number(h))), HWND_TOP, std::stoi(x),
                               std::stoi(y), std::stoi(cx), std::stoi(cy),
                               static_cast<UINT>(Number(flags)));
        Say("placed " + std::to_string(ok) + " " + std::to_string(GetLastError()));
    } else if (verb == "register") {
        std::string name;
        in >> name;
        Say("atom " + Hex(RegisterWindowMessageA(name.c_str())));
    } else if (verb == "find") {
        std::string cls, title;
        in >> cls >> title;
        HWND h = FindWindowA(cls.c_str(), title == "-" ? nullptr : title.c_str());
        Say("found " + Hex(h.value));
    } else if (verb == "send" || verb == "post") {
        std::string h, m, w, l;
        in >> h >> m >> w >> l;
        SetLastError(0xdeadbeef);
        HWND target(static_cast<uint32_t>(Number(h)));
        UINT msg = static_cast<UINT>(Number(m));
        long long result =
            verb == "send" ? SendMessageA(target, msg, Number(w), static_cast<LPARAM>(Number(l)))
                           : PostMessageA(target, msg, Number(w), static_cast<LPARAM>(Number(l)));
        Say((verb == "send" ? "sent " : "posted ") + std::to_string(result) + " " +
            std::to_string(GetLastError()));
    } else if (verb == "timer") {
        std::string h, id, ms;
        in >> h >> id >> ms;
        timerStarts[Number(id)] = std::chrono::steady_clock::now();
        SetTimer(HWND(static_cast<uint32_t>(Number(h))), Number(id), static_cast<UINT>(Number(ms)),
                 nullptr);
    } else if (verb == "hook") {
        HWINEVENTHOOK hook =
            SetWinEventHook(EVENT_MIN, EVENT_MAX, HMODULE(), OnEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
        Say(hook ? "hooked" : "hook failed " + std::to_string(GetLastError()));
    } else if (verb == "foreground") {
        std::string h;
        in >> h;
        Say("set " + std::to_string(SetForegroundWindow(HWND(static_cast<uint32_t>(Number(h))))));
    } else if (verb == "tray") {
        std::string h, id, tip;
        in >> h >> id >> tip;
        NOTIFYICONDATAA nid{};
        nid.cbSize = sizeof nid;
        nid.hWnd = HWND(static_cast<uint32_t>(Number(h)));
        nid.uID = static_cast<UINT>(Number(id));
        nid.uFlags = NIF_MESSAGE | NIF_TIP;
        nid.uCallbackMessage = kTrayCallback;
        tip.copy(nid.szTip, sizeof nid.szTip - 1);
        Say("tray " + std::to_string(Shell_NotifyIconA(NIM_ADD, &nid)));
    } else if (verb == "wts" || verb == "unwts") {
        std::string h, flags;
        in >> h >> flags;
        HWND target(static_cast<uint32_t>(Number(h)));
        SetLastError(0xdeadbeef);
        BOOL ok = verb == "wts"
                      ? WTSRegisterSessionNotification(
                            target, static_cast<DWORD>(Number(flags.empty() ? "0" : flags)))
                      : WTSUnRegisterSessionNotification(target);
        Say(verb + " " + std::to_string(ok) + " " + std::to_string(GetLastError()));
    } else if (verb == "refuse") {
        refuseEnd = true;
        Say("refusing");
    } else if (verb == "box") {
        std::string h, style, text;
        in >> h >> style >> text;
        SetLastError(0xdeadbeef);
        int result = MessageBoxA(HWND(static_cast<uint32_t>(Number(h))), text.c_str(), "Peer",
                                 static_cast<UINT>(Number(style)));
        Say("box " + std::to_string(result) + " " + std::to_string(GetLastError()));
    } else if (verb == "load") {
        std::string name;
        in >> name;
        Say("loaded " + Hex(LoadLibraryA(name.c_str()).value));
    } else if (verb == "sethook") {
        std::string tid;
        in >> tid;
        HMODULE lib = LoadLibraryA("QwHookLib.dll");
        SetLastError(0xdeadbeef);
        HHOOK hook = SetWindowsHookExA(
            WH_CALLWNDPROC, reinterpret_cast<HOOKPROC>(GetProcAddress(lib, "QwCountingHook")), lib,
            static_cast<DWORD>(Number(tid)));
        Say("sethook " + Hex(hook.value) + " " + std::to_string(GetLastError()));
    } else if (verb == "hookstate") {
        HMODULE lib = GetModuleHandleA("QwHookLib.dll");
        auto seen = lib ? reinterpret_cast<int (*)()>(GetProcAddress(lib, "QwHookSeen")) : nullptr;
        Say("hookstate " + (seen ? std::to_string(seen()) : std::string("none")));
    } else if (verb == "quit") {
        PostQuitMessage(0);
    } else {
        Say("unknown " + verb);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // "detached": no commands (run by CreateProcessA with the caller's standard input).
    bool detached = argc > 1 && std::string(argv[1]) == "detached";
    DWORD mainThread = qw::test::StartCommandReader(kCommand, !detached);
    Say("ready " + std::to_string(getpid()) + " " + std::to_string(mainThread));
    return qw::test::RunCommandLoop(kCommand, Run);
}
