// A program for the input tests: makes windows as told on standard input and
// prints the input, focus and activation messages they receive, one a line:
//   window NAME X Y CX CY FLAGS      -> made NAME 0x...   a popup at that rectangle; FLAGS
//                                       any of d (CS_DBLCLKS), x (disabled), t (answers
//                                       HTTRANSPARENT), n (topmost, WS_EX_NOACTIVATE), c (a
//                                       caption and frame), p (WS_EX_TRANSPARENT), f (takes the
//                                       focus when pressed), or -
//   child PARENT NAME ID X Y CX CY FLAGS -> made NAME 0x...  a child (FLAGS as above)
//   focus NAME | capture NAME | release | track NAME | activate NAME
//                                    -> focus PREV | capture PREV | released | tracked |
//                                       activated PREV   (SetFocus, SetCapture, ReleaseCapture,
//                                       TrackMouseEvent(TME_LEAVE), SetActiveWindow)
//   keyhook [SWALLOW_VK]             -> keyhooked; then "hook VK" for every key the
//                                       WH_KEYBOARD hook sees, swallowing SWALLOW_VK
//   mousehook                        -> mousehooked; then "mhook MSG HIT" for every mouse
//                                       message the WH_MOUSE hook sees
//   load                             -> loaded (QwHookLib.dll, kept for its record)
//   record                           -> record TEXT: what QwHookLib's WH_GETMESSAGE hook saw here
//   tray NAME ID                     -> tray RESULT; clicks: trayclick ID LPARAM
//   hotkey NAME ID MODS VK           -> hotkey 1|0 ERROR   (RegisterHotKey; NAME - for none)
//   unhotkey NAME ID                 -> unhotkey 1|0 ERROR (UnregisterHotKey)
//   destroy NAME                     -> destroyed
//   ping                             -> pong
// Messages: "MSG NAME WPARAM X,Y" for the mouse (client or screen point as the message
// has it), "MSG NAME VK LPARAM" for keys, "WM_CHAR NAME CODE", "WM_SETFOCUS NAME OTHER",
// "WM_KILLFOCUS NAME OTHER", "WM_ACTIVATE NAME STATE OTHER", "WM_CAPTURECHANGED NAME
// OTHER", "WM_MOUSELEAVE NAME", "WM_MOUSEACTIVATE NAME TOP", "WM_SETCURSOR NAME HIT MSG";
// WM_KEYDOWN adds "shift=1" when GetKeyState says Shift is down.
#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <qwsubsystem.h>
#include <shellapi.h>
#include <unistd.h>
#include <winuser.h>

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
std::map<uint32_t, std::string> names;
std::map<std::string, HWND> windows;
HHOOK keyHook;
HHOOK mouseHook;
WPARAM swallow = 0;

using qw::Hex;

void Say(const std::string& line) {
    std::cout << line << std::endl;
}

std::string Name(HWND hwnd) {
    auto it = names.find(hwnd.value);
    return it != names.end() ? it->second : Hex(hwnd.value);
}

std::string Point(LPARAM lp) {
    return std::to_string(static_cast<SHORT>(LOWORD(lp))) + "," +
           std::to_string(static_cast<SHORT>(HIWORD(lp)));
}

const char* MouseName(UINT msg) {
    switch (msg) {
        case WM_MOUSEMOVE:
            return "WM_MOUSEMOVE";
        case WM_LBUTTONDOWN:
            return "WM_LBUTTONDOWN";
        case WM_LBUTTONUP:
            return "WM_LBUTTONUP";
        case WM_LBUTTONDBLCLK:
            return "WM_LBUTTONDBLCLK";
        case WM_RBUTTONDOWN:
            return "WM_RBUTTONDOWN";
        case WM_RBUTTONUP:
            return "WM_RBUTTONUP";
        case WM_RBUTTONDBLCLK:
            return "WM_RBUTTONDBLCLK";
        case WM_MOUSEWHEEL:
            return "WM_MOUSEWHEEL";
        case WM_NCMOUSEMOVE:
            return "WM_NCMOUSEMOVE";
        case WM_NCLBUTTONDOWN:
            return "WM_NCLBUTTONDOWN";
        case WM_NCLBUTTONUP:
            return "WM_NCLBUTTONUP";
        case WM_NCLBUTTONDBLCLK:
            return "WM_NCLBUTTONDBLCLK";
        default:
            return nullptr;
    }
}

// Windows made with f: they take the focus when pressed, as an edit field does.
std::set<uint32_t> focusOnPress;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (const char* mouse = MouseName(msg)) {
        Say(std::string(mouse) + " " + Name(hwnd) + " " + Hex(static_cast<uint32_t>(wp)) + " " +
            Point(lp));
        if (msg == WM_LBUTTONDOWN && focusOnPress.count(hwnd.value)) SetFocus(hwnd);
        return 0;
    }
    switch (msg) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP: {
            const char* n = msg == WM_KEYDOWN      ? "WM_KEYDOWN"
                            : msg == WM_KEYUP      ? "WM_KEYUP"
                            : msg == WM_SYSKEYDOWN ? "WM_SYSKEYDOWN"
                                                   : "WM_SYSKEYUP";
            std::string line = std::string(n) + " " + Name(hwnd) + " " +
                               Hex(static_cast<uint32_t>(wp)) + " " +
                               Hex(static_cast<uint32_t>(lp));
            if (msg == WM_KEYDOWN && GetKeyState(VK_SHIFT) < 0) line += " shift=1";
            Say(line);
            return msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP ? DefWindowProcA(hwnd, msg, wp, lp)
                                                              : 0;
        }
        case WM_HOTKEY:
            Say("WM_HOTKEY " + Name(hwnd) + " " + std::to_string(wp) + " " +
                Hex(static_cast<uint32_t>(lp)));
            return 0;
        case WM_CHAR:
            Say("WM_CHAR " + Name(hwnd) + " " + std::to_string(wp));
            return 0;
        case WM_SETFOCUS:
            Say("WM_SETFOCUS " + Name(hwnd) + " " + Name(HWND(static_cast<uint32_t>(wp))));
            return 0;
        case WM_KILLFOCUS:
            Say("WM_KILLFOCUS " + Name(hwnd) + " " + Name(HWND(static_cast<uint32_t>(wp))));
            return 0;
        case WM_ACTIVATE:
            Say("WM_ACTIVATE " + Name(hwnd) + " " + std::to_string(LOWORD(wp)) + " " +
                Name(HWND(static_cast<uint32_t>(lp))));
            return DefWindowProcA(hwnd, msg, wp, lp);
        case WM_MOUSEACTIVATE:
            Say("WM_MOUSEACTIVATE " + Name(hwnd) + " " + Name(HWND(static_cast<uint32_t>(wp))));
            return DefWindowProcA(hwnd, msg, wp, lp);
        case WM_CAPTURECHANGED:
            Say("WM_CAPTURECHANGED " + Name(hwnd) + " " + Name(HWND(static_cast<uint32_t>(lp))));
            return 0;
        case WM_MOUSELEAVE:
            Say("WM_MOUSELEAVE " + Name(hwnd));
            return 0;
        case WM_SETCURSOR:
            Say("WM_SETCURSOR " + Name(hwnd) + " " +
                std::to_string(static_cast<SHORT>(LOWORD(lp))) + " " + Hex(HIWORD(lp)));
            return DefWindowProcA(hwnd, msg, wp, lp);
        case kTrayCallback:
            Say("trayclick " + std::to_string(wp) + " " + Hex(static_cast<uint32_t>(lp)));
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK TransparentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCHITTEST) return HTTRANSPARENT;
    return Proc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK KeyHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
        Say("hook " + Hex(static_cast<uint32_t>(wp)) + ((lp & (1u << 31)) ? " up" : " down"));
        if (wp == swallow) return 1;
    }
    return CallNextHookEx(keyHook, code, wp, lp);
}

LRESULT CALLBACK MouseHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
        const auto* m = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lp);
        Say("mhook " + Hex(static_cast<uint32_t>(wp)) + " " + std::to_string(m->wHitTestCode) +
            " " + Name(m->hwnd));
    }
    return CallNextHookEx(mouseHook, code, wp, lp);
}

const char* ClassFor(const std::string& flags) {
    bool dbl = flags.find('d') != std::string::npos;
    bool transparent = flags.find('t') != std::string::npos;
    static std::map<std::string, bool> made;
    std::string name =
        std::string("InputPeer") + (dbl ? "Dbl" : "") + (transparent ? "Through" : "");
    static std::map<std::string, std::string> keep;
    keep[name] = name;
    if (!made[name]) {
        WNDCLASSA wc{};
        wc.style = dbl ? CS_DBLCLKS : 0;
        wc.lpfnWndProc = transparent ? TransparentProc : Proc;
        wc.lpszClassName = keep[name].c_str();
        RegisterClassA(&wc);
        made[name] = true;
    }
    return keep[name].c_str();
}

HWND Make(const std::string& name, HWND parent, int id, int x, int y, int cx, int cy,
          const std::string& flags) {
    DWORD style = WS_VISIBLE;
    DWORD ex = 0;
    if (parent)
        style |= WS_CHILD;
    else
        style |= flags.find('c') != std::string::npos ? WS_OVERLAPPED | WS_CAPTION : WS_POPUP;
    if (flags.find('x') != std::string::npos) style |= WS_DISABLED;
    if (flags.find('n') != std::string::npos) ex |= WS_EX_NOACTIVATE | WS_EX_TOPMOST;
    if (flags.find('p') != std::string::npos) ex |= WS_EX_TRANSPARENT;
    HWND h = CreateWindowExA(ex, ClassFor(flags), name.c_str(), style, x, y, cx, cy, parent,
                             HMENU(static_cast<uint32_t>(id)), HINSTANCE(), nullptr);
    if (flags.find('f') != std::string::npos) focusOnPress.insert(h.value);
    names[h.value] = name;
    windows[name] = h;
    return h;
}

void Run(const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "window" || verb == "child") {
        std::string parent, name, flags;
        int id = 0, x, y, cx, cy;
        if (verb == "child")
            in >> parent >> name >> id;
        else
            in >> name;
        in >> x >> y >> cx >> cy >> flags;
        HWND h = Make(name, verb == "child" ? windows[parent] : HWND(), id, x, y, cx, cy, flags);
        Say("made " + name + " " + Hex(h.value));
    } else if (verb == "focus" || verb == "capture" || verb == "activate") {
        std::string name;
        in >> name;
        HWND h = windows[name];
        HWND prev = verb == "focus"     ? SetFocus(h)
                    : verb == "capture" ? SetCapture(h)
                                        : SetActiveWindow(h);
        Say((verb == "activate" ? std::string("activated") : verb) + " " + Name(prev));
    } else if (verb == "release") {
        ReleaseCapture();
        Say("released");
    } else if (verb == "track") {
        std::string name;
        in >> name;
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, windows[name], 0};
        Say(TrackMouseEvent(&tme) ? "tracked" : "track failed " + std::to_string(GetLastError()));
    } else if (verb == "keyhook") {
        std::string vk;
        in >> vk;
        swallow = vk.empty() ? 0 : std::stoul(vk, nullptr, 0);
        keyHook = SetWindowsHookExA(WH_KEYBOARD, KeyHook, HINSTANCE(), GetCurrentThreadId());
        Say(keyHook ? "keyhooked" : "keyhook failed " + std::to_string(GetLastError()));
    } else if (verb == "mousehook") {
        mouseHook = SetWindowsHookExA(WH_MOUSE, MouseHook, HINSTANCE(), GetCurrentThreadId());
        Say(mouseHook ? "mousehooked" : "mousehook failed " + std::to_string(GetLastError()));
    } else if (verb == "load") {
        Say(LoadLibraryA("QwHookLib.dll") ? "loaded" : "load failed");
    } else if (verb == "record") {
        HMODULE lib = GetModuleHandleA("QwHookLib.dll");
        auto record = lib ? reinterpret_cast<const char* (*)()>(GetProcAddress(lib, "QwHookRecord"))
                          : nullptr;
        Say(std::string("record ") + (record ? record() : "none"));
    } else if (verb == "tray") {
        std::string name, id;
        in >> name >> id;
        NOTIFYICONDATAA nid{};
        nid.cbSize = sizeof nid;
        nid.hWnd = windows[name];
        nid.uID = static_cast<UINT>(std::stoul(id));
        nid.uFlags = NIF_MESSAGE | NIF_TIP;
        nid.uCallbackMessage = kTrayCallback;
        Say("tray " + std::to_string(Shell_NotifyIconA(NIM_ADD, &nid)));
    } else if (verb == "hotkey" || verb == "unhotkey") {
        std::string name, mods, vk;
        int id = 0;
        in >> name >> id;
        HWND h = name == "-" ? HWND() : windows[name];
        BOOL ok = FALSE;
        SetLastError(0);
        if (verb == "hotkey") {
            in >> mods >> vk;
            ok = RegisterHotKey(h, id, static_cast<UINT>(std::stoul(mods, nullptr, 0)),
                                static_cast<UINT>(std::stoul(vk, nullptr, 0)));
        } else {
            ok = UnregisterHotKey(h, id);
        }
        Say(verb + " " + std::to_string(ok) + " " + std::to_string(ok ? 0 : GetLastError()));
    } else if (verb == "destroy") {
        std::string name;
        in >> name;
        DestroyWindow(windows[name]);
        Say("destroyed");
    } else if (verb == "ping") {
        Say("pong");
    } else if (verb == "quit") {
        PostQuitMessage(0);
    } else {
        Say("unknown " + verb);
    }
}

}  // namespace

int main() {
    DWORD mainThread = qw::test::StartCommandReader(kCommand, true);
    Say("ready " + std::to_string(getpid()) + " " + std::to_string(mainThread));
    return qw::test::RunCommandLoop(kCommand, Run);
}
