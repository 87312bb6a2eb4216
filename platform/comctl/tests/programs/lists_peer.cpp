// A program for the screen test of the lists and common controls: on "show" it opens a
// window with a list box, a drop-down list dropped, a trackbar, a report list view and a
// status bar with its grip, painted, and answers
//   shown LX LY CX CY  (screen points inside the list box's selected row and inside the
//                       dropped list's chosen row)
// then waits for "quit".
#include <commctrl.h>
#include <qwsubsystem.h>
#include <unistd.h>
#include <wingdi.h>
#include <winuser.h>

#include <iostream>
#include <string>

#include "testsupport/CommandLoop.h"

// Builds a window of controls on command and reports over standard output where to look and what
// the controls notify. The command reader and loop pass each input line to Run, which calls Show
// or posts the quit message. Show fills the controls, has them painted, and only then asks them
// for rectangles and prints the screen points, so a screenshot taken on reading that line finds
// the window drawn. From then on Face turns combo box and trackbar notifications into "chose" and
// "scroll" lines.
QW_SUBSYSTEM_WINDOWS;

namespace {

// The command reader and the command loop must be given this same message number, or typed lines
// would not reach Run.
constexpr UINT kCommand = WM_APP + 100;

void Say(const std::string& line) {
    // std::endl flushes, so a process waiting on the other end of a pipe gets the line at once.
    std::cout << line << std::endl;
}

HWND Child(HWND parent, const char* cls, DWORD style, int x, int y, int cx, int cy, int id,
           DWORD ex = 0) {
    HWND c = CreateWindowExA(ex, cls, "", WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent,
                             HMENU(id), HINSTANCE(), nullptr);
    SendMessageA(c, WM_SETFONT, static_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT).value), 0);
    return c;
}

POINT Centre(HWND w, RECT r) {
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(w, &p);
    return p;
}

// The window's face: the controls lie on it.
LRESULT CALLBACK Face(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && HIWORD(wp) == CBN_SELCHANGE) {
        char text[64] = {};
        GetWindowTextA(HWND(static_cast<uint32_t>(lp)), text, sizeof text);
        UpdateWindow(HWND(static_cast<uint32_t>(lp)));  // shown before it is told
        Say(std::string("chose ") + text);
        return 0;
    }
    if (msg == WM_HSCROLL) {
        // Prints the notification code, then the position: dragging the thumb to 7 gives "5 7",
        // TB_THUMBTRACK at 7.
        Say("scroll " + std::to_string(LOWORD(wp)) + " " + std::to_string(HIWORD(wp)));
        return 0;
    }
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

void Show() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Face;
    wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
    wc.lpszClassName = "ListsPeer";
    RegisterClassA(&wc);
    HWND top = CreateWindowExA(0, "ListsPeer", "Controls", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                               100, 100, 520, 400, HWND(), HMENU(), HINSTANCE(), nullptr);
    HWND list =
        Child(top, "ListBox", LBS_NOTIFY | WS_VSCROLL, 10, 10, 150, 100, 1, WS_EX_CLIENTEDGE);
    for (const char* s : {"Always on", "Presentation", "Portable", "Max battery", "Minimal", "Home",
                          "Office", "Travel"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessageA(list, LB_SETCURSEL, 2, 0);
    HWND tb = Child(top, TRACKBAR_CLASSA, TBS_AUTOTICKS, 10, 130, 200, 32, 2);
    // Positions 1 to 8 leave seven gaps, the 7 that the step below divides by. No redraw is asked
    // for here because TBM_SETPOS does it.
    SendMessageA(tb, TBM_SETRANGE, FALSE, MAKELONG(1, 8));
    SendMessageA(tb, TBM_SETPOS, TRUE, 5);
    HWND lv = Child(top, WC_LISTVIEWA, LVS_REPORT, 230, 10, 270, 150, 3, WS_EX_CLIENTEDGE);
    const char* heads[] = {"Setting", "Value"};
    for (int i = 0; i < 2; ++i) {
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = const_cast<char*>(heads[i]);
        col.cx = i == 0 ? 150 : 110;
        SendMessageA(lv, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
    }
    const char* rows[][2] = {{"Brightness", "5"}, {"Processor", "Auto"}, {"Cooling", "Quiet"}};
    for (int i = 0; i < 3; ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<char*>(rows[i][0]);
        SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        // The row has to be inserted with subitem 0 first; the same structure is then reused to
        // set the second column's text.
        item.iSubItem = 1;
        item.pszText = const_cast<char*>(rows[i][1]);
        SendMessageA(lv, LVM_SETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
    }
    // The zero position and size are fine because a status bar places itself along the bottom of
    // its parent.
    HWND sb = Child(top, STATUSCLASSNAMEA, SBARS_SIZEGRIP, 0, 0, 0, 0, 4);
    int parts[] = {200, -1};
    SendMessageA(sb, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
    SendMessageA(sb, SB_SETTEXTA, 0 | SBT_NOBORDERS, reinterpret_cast<LPARAM>("Ready"));
    SendMessageA(sb, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("Battery 80%"));
    HWND combo = Child(top, "ComboBox", CBS_DROPDOWNLIST, 10, 180, 160, 120, 5);
    for (const char* s : {"Mains", "Battery", "Never"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    RedrawWindow(top, nullptr, HRGN(),
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // The dropped list is a top-level window of its own, not a child of the combo box, so it is
    // found by class and painted separately.
    HWND dropped = FindWindowA("ComboLBox", nullptr);
    RedrawWindow(dropped, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT row{};
    SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
    // Takes the last 8 pixels of the row to land on plain background clear of the text: a right
    // edge of 146 gives x = 142.
    POINT l = Centre(list, RECT{row.right - 8, row.top, row.right, row.bottom});
    SendMessageA(dropped, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    POINT c = Centre(dropped, RECT{row.right - 8, row.top, row.right, row.bottom});
    SendMessageA(dropped, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
    POINT n = Centre(dropped, RECT{row.right - 8, row.top, row.right, row.bottom});
    RECT thumb{}, channel{};
    SendMessageA(tb, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    SendMessageA(tb, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    POINT t = Centre(tb, thumb);
    // The channel's right edge is exclusive, hence the 1 taken off. A channel from 10 to 186 gives
    // 175 / 7 = 25 pixels for each position.
    int step = (channel.right - 1 - channel.left) / 7;
    std::string line = "shown";
    // Readers parse these nine numbers by place, so their order must stay the same.
    for (int v : {l.x, l.y, c.x, c.y, n.x, n.y, t.x, t.y, step}) line += " " + std::to_string(v);
    Say(line);
}

void Run(const std::string& line) {
    if (line == "show") Show();
    if (line == "quit") PostQuitMessage(0);
}

}  // namespace

int main() {
    // Registers the common control classes, which must exist before Show creates windows of them.
    InitCommonControls();
    DWORD mainThread = qw::test::StartCommandReader(kCommand, true);
    Say("ready " + std::to_string(getpid()) + " " + std::to_string(mainThread));
    return qw::test::RunCommandLoop(kCommand, Run);
}
