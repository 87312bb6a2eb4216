// A program for the screen tests: makes windows that paint, tray icons and regions as
// told on standard input, one command a line; answers on standard output.
//   window CLASS TITLE X Y CX CY RRGGBB [STYLE]  -> window 0x...  (shown and painted: the
//                                   class brush fills the client area, a black 10x10
//                                   square at client (4,4))
//   child PARENT X Y CX CY RRGGBB [STYLE]        -> child 0x...
//   tray HWND ID RRGGBB TIP                      -> tray RESULT  (a solid 16x16 icon; "|" in
//                                                   TIP for a line break)
//   region HWND round|rect|none L T R B          -> region RESULT
//   front HWND                                   -> front RESULT (SetForegroundWindow, and
//                                                   WM_NCACTIVATE as activation brings it)
//   show HWND SW                                 -> shown RESULT
//   title HWND TEXT                              -> titled RESULT
//   paint HWND                                   -> painted (RedrawWindow, at once, with
//                                                   the children)
//   repaint HWND                                 -> repainted (the same, the window alone)
//   rect HWND                                    -> rect L T R B ICONIC ZOOMED
//   ncactivate HWND 0|1                          -> ncactivated RESULT (sent as activation
//                                                   sends it)
//   limit HWND X Y CX CY                         -> limited  (WM_GETMINMAXINFO answers with
//                                                   that maximized position and size)
//   topmost HWND                                 -> topmost RESULT (SetWindowPos HWND_TOPMOST)
//   quit
// Its windows print what WM_SIZE brings: size KIND CX CY.
#include <qwsubsystem.h>
#include <shellapi.h>
#include <unistd.h>
#include <wingdi.h>
#include <winuser.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/Hex.h"
#include "testsupport/CommandLoop.h"

QW_SUBSYSTEM_WINDOWS;

namespace {

constexpr UINT kCommand = WM_APP + 100;

void Say(const std::string& line) {
    std::cout << line << std::endl;
}

std::map<uint32_t, RECT> limits;  // window -> the maximized place it answers

COLORREF Colour(const std::string& hex) {
    unsigned long v = std::stoul(hex, nullptr, 16);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT mark{4, 4, 14, 14};
        FillRect(dc, &mark, HBRUSH(GetStockObject(BLACK_BRUSH)));
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == WM_GETMINMAXINFO && limits.count(hwnd.value)) {
        const RECT& r = limits[hwnd.value];
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
        mmi->ptMaxPosition = POINT{r.left, r.top};
        mmi->ptMaxSize = POINT{r.right, r.bottom};
        return 0;
    }
    if (msg == WM_SIZE)
        Say("size " + std::to_string(wp) + " " + std::to_string(LOWORD(lp)) + " " +
            std::to_string(HIWORD(lp)));
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// One class per colour: its brush erases the client area.
std::string ClassFor(const std::string& name, const std::string& colour) {
    static std::set<std::string> made;
    std::string cls = name + "." + colour;
    if (made.insert(cls).second) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = PeerProc;
        wc.lpszClassName = strdup(cls.c_str());
        wc.hbrBackground = CreateSolidBrush(Colour(colour));
        RegisterClassA(&wc);
    }
    return cls;
}

HWND Handle(const std::string& text) {
    return HWND(static_cast<uint32_t>(std::stoul(text, nullptr, 0)));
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

void Run(const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "quit") {
        PostQuitMessage(0);
    } else if (verb == "window" || verb == "child") {
        std::string name, title, colour, parentText;
        int x, y, cx, cy;
        if (verb == "window")
            in >> name >> title;
        else
            in >> parentText, name = "Child", title = "";
        in >> x >> y >> cx >> cy >> colour;
        unsigned long style = verb == "window" ? WS_OVERLAPPEDWINDOW : WS_CHILD;
        std::string styleText;
        if (in >> styleText) style = std::stoul(styleText, nullptr, 0);
        HWND parent = verb == "child" ? Handle(parentText) : HWND();
        HWND hwnd =
            CreateWindowExA(0, ClassFor(name, colour).c_str(), title.c_str(), style | WS_VISIBLE, x,
                            y, cx, cy, parent, HMENU(), HINSTANCE(), nullptr);
        UpdateWindow(hwnd);
        Say(verb + " " + qw::Hex(hwnd.value));
    } else if (verb == "tray") {
        std::string hwnd, id, colour, tip;
        in >> hwnd >> id >> colour >> tip;
        NOTIFYICONDATAA data{};
        data.cbSize = sizeof data;
        data.hWnd = Handle(hwnd);
        data.uID = static_cast<UINT>(std::stoul(id));
        data.uFlags = NIF_ICON | NIF_TIP;
        data.hIcon = SolidIcon(Colour(colour));
        std::replace(tip.begin(), tip.end(), '|', '\n');  // "|" in the word breaks the line
        std::strncpy(data.szTip, tip.c_str(), sizeof data.szTip - 1);
        Say("tray " + std::to_string(Shell_NotifyIconA(NIM_ADD, &data)));
    } else if (verb == "region") {
        std::string hwnd, kind;
        int l, t, r, b;
        in >> hwnd >> kind >> l >> t >> r >> b;
        HRGN rgn = kind == "round"  ? CreateRoundRectRgn(l, t, r, b, r - l, b - t)
                   : kind == "rect" ? CreateRectRgn(l, t, r, b)
                                    : HRGN();
        Say("region " + std::to_string(SetWindowRgn(Handle(hwnd), rgn, TRUE)));
        UpdateWindow(Handle(hwnd));
    } else if (verb == "front") {
        std::string hwnd;
        in >> hwnd;
        BOOL set = SetForegroundWindow(Handle(hwnd));
        SendMessageA(Handle(hwnd), WM_NCACTIVATE, TRUE, 0);
        Say("front " + std::to_string(set));
    } else if (verb == "show") {
        std::string hwnd;
        int sw;
        in >> hwnd >> sw;
        BOOL was = ShowWindow(Handle(hwnd), sw);
        UpdateWindow(Handle(hwnd));
        Say("shown " + std::to_string(was));
    } else if (verb == "title") {
        std::string hwnd, text;
        in >> hwnd >> text;
        Say("titled " + std::to_string(SetWindowTextA(Handle(hwnd), text.c_str())));
    } else if (verb == "paint") {
        std::string hwnd;
        in >> hwnd;
        RedrawWindow(Handle(hwnd), nullptr, HRGN(),
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Say("painted");
    } else if (verb == "rect") {
        std::string hwnd;
        in >> hwnd;
        RECT r{};
        GetWindowRect(Handle(hwnd), &r);
        Say("rect " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
            std::to_string(r.right) + " " + std::to_string(r.bottom) + " " +
            std::to_string(IsIconic(Handle(hwnd))) + " " + std::to_string(IsZoomed(Handle(hwnd))));
    } else if (verb == "ncactivate") {
        std::string hwnd;
        int active;
        in >> hwnd >> active;
        Say("ncactivated " + std::to_string(SendMessageA(Handle(hwnd), WM_NCACTIVATE, active, 0)));
    } else if (verb == "limit") {
        std::string hwnd;
        RECT r{};
        in >> hwnd >> r.left >> r.top >> r.right >> r.bottom;
        limits[Handle(hwnd).value] = r;
        Say("limited");
    } else if (verb == "topmost") {
        std::string hwnd;
        in >> hwnd;
        Say("topmost " + std::to_string(SetWindowPos(Handle(hwnd), HWND_TOPMOST, 0, 0, 0, 0,
                                                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE)));
    } else if (verb == "repaint") {
        std::string hwnd;
        in >> hwnd;
        RedrawWindow(Handle(hwnd), nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Say("repainted");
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
