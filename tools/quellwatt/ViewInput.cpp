// Input from the live view. The desktop takes a click on a tray icon (the icon's
// callback hears it) and the mouse and keys on an open popup menu (posted to the
// menu window as its capture gets them, in its client coordinates); keys otherwise
// go to the foreground window's thread.
#include "ViewInput.h"

#include <winuser.h>

#include <sstream>

#include "desktop/client/DesktopControl.h"
#include "desktop/client/ThreadQueue.h"
#include "desktop/protocol/NonClient.h"
#include "desktop/protocol/Protocol.h"
#include "kernel/CodePage.h"

namespace qw::cli::view {
namespace {

bool OnScreen(int x, int y) {
    return x >= 0 && y >= 0 && x < desktop::kScreenWidth && y < desktop::kScreenHeight;
}

// The tray icon at the point, if any.
bool TrayIconAt(int x, int y, desktop::proto::TrayPlaceRecord* found) {
    desktop::proto::TrayPlacesReply places;
    if (!desktop::ThreadQueue::Current().Call(desktop::proto::TrayPlacesRequest{}, &places))
        return false;
    for (const desktop::proto::TrayPlaceRecord& p : places.places)
        if (x >= p.rect.left && x < p.rect.right && y >= p.rect.top && y < p.rect.bottom) {
            *found = p;
            return true;
        }
    return false;
}

// The open popup menu window under the point (the topmost first), or null.
HWND MenuAt(int x, int y) {
    for (HWND w = FindWindowA("#32768", nullptr); w;
         w = FindWindowExA(nullptr, w, "#32768", nullptr)) {
        RECT r;
        if (IsWindowVisible(w) && GetWindowRect(w, &r) && x >= r.left && x < r.right &&
            y >= r.top && y < r.bottom)
            return w;
    }
    return HWND();
}

LPARAM ClientPoint(HWND w, int x, int y) {
    POINT p{x, y};
    ScreenToClient(w, &p);
    return MAKELPARAM(p.x, p.y);
}

}  // namespace

bool ParseInput(const std::string& line, InputEvent* event) {
    std::istringstream in(line);
    std::string kind;
    long a = 0, b = 0, c = 0;
    if (!(in >> kind)) return false;
    InputEvent e;
    if (kind == "move" || kind == "down" || kind == "up") {
        if (!(in >> a >> b)) return false;
        if (kind != "move" && !(in >> c)) return false;
        if (!OnScreen(int(a), int(b)) || a != int(a) || b != int(b) || c < 0 || c > 2) return false;
        e.kind = kind == "move"   ? InputEvent::kMove
                 : kind == "down" ? InputEvent::kDown
                                  : InputEvent::kUp;
        e.x = int(a), e.y = int(b), e.key = uint32_t(c);
    } else if (kind == "keydown" || kind == "keyup") {
        if (!(in >> a) || a < 1 || a > 254) return false;
        e.kind = kind == "keydown" ? InputEvent::kKeyDown : InputEvent::kKeyUp;
        e.key = uint32_t(a);
    } else if (kind == "char") {
        if (!(in >> a) || a < 32 || a > 0xFFFF) return false;
        // Typed in the machine's code page, as the keyboard layout gives it.
        std::string utf8;
        char32_t cp = char32_t(a);
        if (cp < 0x80) {
            utf8 = char(cp);
        } else if (cp < 0x800) {
            utf8 = {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
        } else {
            utf8 = {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)),
                    char(0x80 | (cp & 0x3F))};
        }
        std::string ansi = codepage::Utf8ToAnsi(utf8);
        if (ansi.size() != 1) return false;
        e.kind = InputEvent::kChar;
        e.text = uint8_t(ansi[0]);
    } else {
        return false;
    }
    std::string rest;
    if (in >> rest) return false;
    *event = e;
    return true;
}

std::string DeliverInput(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::kMove:
        case InputEvent::kDown:
        case InputEvent::kUp: {
            if (HWND menu = MenuAt(e.x, e.y)) {
                static const UINT downs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN,
                                             0x0207 /* WM_MBUTTONDOWN */};
                static const UINT ups[] = {WM_LBUTTONUP, WM_RBUTTONUP, 0x0208 /* WM_MBUTTONUP */};
                UINT msg = e.kind == InputEvent::kMove   ? WM_MOUSEMOVE
                           : e.kind == InputEvent::kDown ? downs[e.key]
                                                         : ups[e.key];
                LPARAM at = ClientPoint(menu, e.x, e.y);
                if (msg != WM_MOUSEMOVE) PostMessageA(menu, WM_MOUSEMOVE, 0, at);
                PostMessageA(menu, msg, e.kind == InputEvent::kDown ? (1u << e.key) : 0, at);
                return "";
            }
            desktop::proto::TrayPlaceRecord icon;
            // A click on a tray icon is the press and the release on it.
            if (e.kind == InputEvent::kUp && e.key < 2 && TrayIconAt(e.x, e.y, &icon)) {
                uint32_t error = desktop::control::ClickTray(icon.hwnd.value, icon.id, e.key);
                return error == 0 ? ""
                                  : "the icon took no click (error " + std::to_string(error) + ")";
            }
            return "";
        }
        case InputEvent::kKeyDown:
        case InputEvent::kKeyUp:
        case InputEvent::kChar: {
            HWND target = FindWindowA("#32768", nullptr);
            if (!target) target = GetForegroundWindow();
            if (!target) return "no window takes keys";
            UINT msg = e.kind == InputEvent::kKeyDown ? WM_KEYDOWN
                       : e.kind == InputEvent::kKeyUp ? WM_KEYUP
                                                      : WM_CHAR;
            WPARAM w = e.kind == InputEvent::kChar ? e.text : e.key;
            LPARAM l = e.kind == InputEvent::kKeyUp ? LPARAM(0xC0000001) : 1;
            PostMessageA(target, msg, w, l);
            return "";
        }
    }
    return "";
}

}  // namespace qw::cli::view
