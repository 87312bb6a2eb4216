#include "FileList.h"

#include <wingdi.h>
#include <winuser_dialogs.h>

#include <algorithm>
#include <string>
#include <vector>

#ifndef VK_PRIOR
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#endif

namespace qw::comdlg {
namespace {

struct Item {
    std::string text;
    LPARAM data = 0;
};
struct ListState {
    std::vector<Item> items;
    int selected = -1;
    int top = 0;
};

ListState* StateOf(HWND hwnd) {
    return reinterpret_cast<ListState*>(GetWindowLongPtrA(hwnd, 0));
}

int ItemHeight(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    auto font = HFONT(static_cast<uint32_t>(SendMessageA(GetParent(hwnd), WM_GETFONT, 0, 0)));
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    if (old) SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return std::max<int>(tm.tmHeight + 2, 16);
}

int VisibleRows(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return std::max<int>(1, (r.bottom - r.top) / ItemHeight(hwnd));
}

void Notify(HWND hwnd, WORD code) {
    SendMessageA(GetParent(hwnd), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
                 static_cast<LPARAM>(static_cast<uint32_t>(hwnd)));
}

void Select(HWND hwnd, ListState* s, int index, bool notify) {
    int count = static_cast<int>(s->items.size());
    if (count == 0) return;
    index = std::clamp(index, 0, count - 1);
    if (index < s->top) s->top = index;
    int rows = VisibleRows(hwnd);
    if (index >= s->top + rows) s->top = index - rows + 1;
    bool changed = index != s->selected;
    s->selected = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    if (changed && notify) Notify(hwnd, LBN_SELCHANGE);
}

void Paint(HWND hwnd, ListState* s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    auto font = HFONT(static_cast<uint32_t>(SendMessageA(GetParent(hwnd), WM_GETFONT, 0, 0)));
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    SetBkMode(dc, TRANSPARENT);
    int h = ItemHeight(hwnd);
    bool focused = GetFocus() == hwnd;
    for (int i = s->top; i < static_cast<int>(s->items.size()); ++i) {
        int y = (i - s->top) * h;
        if (y >= client.bottom) break;
        RECT row{0, y, client.right, y + h};
        bool sel = i == s->selected;
        if (sel) FillRect(dc, &row, GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_3DFACE));
        // A folder's mark: a small tabbed folder; a file's: a page with a folded corner.
        RECT mark{4, y + 3, 18, y + h - 3};
        if (s->items[static_cast<size_t>(i)].data) {
            HBRUSH yellow = CreateSolidBrush(RGB(0xF0, 0xC8, 0x50));
            FillRect(dc, &mark, yellow);
            RECT tab{4, y + 2, 10, y + 4};
            FillRect(dc, &tab, yellow);
            DeleteObject(yellow);
        } else {
            FillRect(dc, &mark, GetSysColorBrush(COLOR_WINDOW));
            FrameRect(dc, &mark, GetSysColorBrush(COLOR_3DSHADOW));
        }
        SetTextColor(dc, GetSysColor(sel && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text{22, y, client.right - 2, y + h};
        const std::string& t = s->items[static_cast<size_t>(i)].text;
        DrawTextA(dc, t.c_str(), static_cast<int>(t.size()), &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (sel && focused) DrawFocusRect(dc, &row);
    }
    if (old) SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ListState* s = StateOf(hwnd);
    switch (msg) {
        case WM_NCCREATE:
            SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(new ListState));
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        case WM_NCDESTROY:
            delete s;
            SetWindowLongPtrA(hwnd, 0, 0);
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
    int count = static_cast<int>(s->items.size());
    auto valid = [&](WPARAM i) { return static_cast<int>(i) >= 0 && static_cast<int>(i) < count; };
    switch (msg) {
        case LB_ADDSTRING:
            s->items.push_back({lParam ? reinterpret_cast<LPCSTR>(lParam) : "", 0});
            InvalidateRect(hwnd, nullptr, TRUE);
            return count;
        case LB_RESETCONTENT:
            s->items.clear();
            s->selected = -1;
            s->top = 0;
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case LB_SETCURSEL:
            if (!valid(wParam)) {
                s->selected = -1;
                InvalidateRect(hwnd, nullptr, TRUE);
                return LB_ERR;
            }
            Select(hwnd, s, static_cast<int>(wParam), false);
            return s->selected;
        case LB_GETCURSEL:
            return s->selected;
        case LB_GETCOUNT:
            return count;
        case LB_GETTOPINDEX:
            return s->top;
        case LB_GETTEXTLEN:
            return valid(wParam) ? static_cast<LRESULT>(s->items[wParam].text.size()) : LB_ERR;
        case LB_GETTEXT: {
            if (!valid(wParam) || !lParam) return LB_ERR;
            const std::string& t = s->items[wParam].text;
            std::copy(t.begin(), t.end(), reinterpret_cast<char*>(lParam));
            reinterpret_cast<char*>(lParam)[t.size()] = '\0';
            return static_cast<LRESULT>(t.size());
        }
        case LB_SETITEMDATA:
            if (!valid(wParam)) return LB_ERR;
            s->items[wParam].data = lParam;
            return 0;
        case LB_GETITEMDATA:
            return valid(wParam) ? s->items[wParam].data : LB_ERR;
        case LB_GETITEMRECT: {
            if (!valid(wParam) || !lParam) return LB_ERR;
            RECT client;
            GetClientRect(hwnd, &client);
            int h = ItemHeight(hwnd), y = (static_cast<int>(wParam) - s->top) * h;
            *reinterpret_cast<RECT*>(lParam) = RECT{0, y, client.right, y + h};
            return 0;
        }
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            SetFocus(hwnd);
            int y = static_cast<short>(HIWORD(lParam));
            int index = s->top + y / ItemHeight(hwnd);
            if (index < 0 || index >= count) return 0;
            Select(hwnd, s, index, true);
            if (msg == WM_LBUTTONDBLCLK) Notify(hwnd, LBN_DBLCLK);
            return 0;
        }
        case WM_KEYDOWN: {
            int rows = VisibleRows(hwnd);
            int to = s->selected;
            switch (wParam) {
                case VK_UP:
                    to = s->selected - 1;
                    break;
                case VK_DOWN:
                    to = s->selected + 1;
                    break;
                case VK_HOME:
                    to = 0;
                    break;
                case VK_END:
                    to = count - 1;
                    break;
                case VK_PRIOR:
                    to = s->selected - rows;
                    break;
                case VK_NEXT:
                    to = s->selected + rows;
                    break;
                default:
                    return 0;
            }
            Select(hwnd, s, std::max(to, 0), true);
            return 0;
        }
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        case WM_ERASEBKGND:
            return 1;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterFileList() {
    static bool done = false;
    if (done) return;
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ListProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.lpszClassName = kFileListClass;
    done = RegisterClassA(&wc) != 0;
}

}  // namespace qw::comdlg
