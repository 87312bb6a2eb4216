// The "ComboBox" class as a drop-down list (CBS_DROPDOWNLIST): a field showing the chosen
// item and a button, over a "ComboLBox" list that drops as a top-level popup window below
// it, as tall as the template made the combo box.
#include <wingdi.h>
#include <winuser.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "user/controls/ControlLook.h"
#include "user/controls/ControlState.h"
#include "user/controls/ControlTheme.h"
#include "user/controls/Controls.h"
#include "user/controls/ListBox.h"

namespace qw::user::controls {
namespace {

constexpr int kButtonWidth = 17;  // SM_CXVSCROLL + 1
constexpr COLORREF kButtonFace = RGB(198, 211, 247);
constexpr COLORREF kGlyph = RGB(77, 97, 133);

struct ComboState {
    HWND list;
    HFONT font;
    int dropHeight = 0;  // the whole height when dropped, the combo's field included
    bool dropped = false;
    bool focused = false;
    int chosenWhenDropped = -1;
};

ComboState* S(HWND hwnd) {
    return StateOf<ComboState>(hwnd);
}

LRESULT ToList(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND list = S(hwnd)->list;
    return list ? SendMessageA(list, msg, wParam, lParam) : CB_ERR;
}

int Selected(HWND hwnd) {
    return static_cast<int>(ToList(hwnd, LB_GETCURSEL, 0, 0));
}

std::string TextAt(HWND hwnd, int index) {
    LRESULT n = ToList(hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n < 0) return {};
    std::string text(static_cast<size_t>(n) + sizeof(ULONG_PTR) + 1, '\0');
    ToList(hwnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

int FieldHeight(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, FontOr(S(hwnd)->font));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return (tm.tmHeight > 0 ? tm.tmHeight : 13) + 8;
}

// The combo's own window takes the field's height; the template's height is the drop's.
void FitField(HWND hwnd) {
    RECT w;
    GetWindowRect(hwnd, &w);
    SetWindowPos(hwnd, HWND(), 0, 0, w.right - w.left, FieldHeight(hwnd),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Paint(HWND hwnd, HDC dc) {
    ComboState* s = S(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    bool enabled = IsWindowEnabled(hwnd);
    HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
    HBRUSH back = AskColours(hwnd, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
    FillRect(dc, &r, enabled ? back : GetSysColorBrush(COLOR_3DFACE));
    bool themed = StyleInForce(hwnd);
    RECT button{r.right - kButtonWidth - 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (themed) {
        FrameSolid(dc, r, enabled ? kEditRim : kDisabledRim);
        RoundedRim(dc, button, RGB(255, 255, 255),
                   s->dropped ? kPressedFace : (enabled ? kButtonFace : kFace));
    } else {
        // Classic: a sunken field, the button a raised face (sunk while the list is down).
        RECT edge = r;
        DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
        button = RECT{r.right - kButtonWidth - 2, r.top + 2, r.right - 2, r.bottom - 2};
        DrawFrameControl(dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH | (s->dropped ? DFCS_PUSHED : 0));
    }
    COLORREF glyph = themed ? (enabled ? kGlyph : kDisabledRim)
                            : GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    for (int i = 0; i < 4; ++i)
        FillSolid(dc, RECT{cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i}, glyph);
    RECT field{r.left + 3, r.top + 3, button.left - 2, r.bottom - 3};
    int sel = Selected(hwnd);
    DWORD style = StyleOf(hwnd);
    bool highlight = s->focused && !s->dropped;
    if (highlight) FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
    if (sel >= 0 && (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = static_cast<UINT>(GetWindowLongPtrA(hwnd, GWLP_ID));
        dis.itemID = static_cast<UINT>(sel);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (highlight ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        dis.hwndItem = hwnd;
        dis.hDC = dc;
        dis.rcItem = field;
        dis.itemData = static_cast<ULONG_PTR>(ToList(hwnd, LB_GETITEMDATA, sel, 0));
        SendMessageA(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    } else if (sel >= 0) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(!enabled    ? COLOR_GRAYTEXT
                                     : highlight ? COLOR_HIGHLIGHTTEXT
                                                 : COLOR_WINDOWTEXT));
        RECT text{field.left + 1, field.top, field.right, field.bottom};
        std::string t = TextAt(hwnd, sel);
        DrawTextA(dc, t.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (highlight) DrawFocusRect(dc, &field);
    SelectObject(dc, oldFont);
}

// The window's text is the chosen item's, kept as the window's own so that whoever reads it
// (another program, the desktop) sees it; then the field is drawn again.
void Redraw(HWND hwnd) {
    std::string text = Selected(hwnd) >= 0 ? TextAt(hwnd, Selected(hwnd)) : "";
    DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    InvalidateRect(hwnd, nullptr, TRUE);
}

void Drop(HWND hwnd, bool drop) {
    ComboState* s = S(hwnd);
    if (drop == s->dropped || !s->list) return;
    if (drop) {
        Notify(hwnd, CBN_DROPDOWN);
        RECT w;
        GetWindowRect(hwnd, &w);
        int height = std::max(s->dropHeight - (w.bottom - w.top), FieldHeight(hwnd) - 6);
        s->chosenWhenDropped = Selected(hwnd);
        SetWindowPos(s->list, HWND_TOPMOST, w.left, w.bottom, w.right - w.left, height,
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
        s->dropped = true;
        int sel = Selected(hwnd);
        if (sel >= 0) SendMessageA(s->list, LB_SETTOPINDEX, static_cast<WPARAM>(sel), 0);
    } else {
        ShowWindow(s->list, SW_HIDE);
        s->dropped = false;
        Notify(hwnd, CBN_CLOSEUP);
    }
    Redraw(hwnd);
}

// Ends a drop: `ok` keeps what the list has chosen, else the choice from before it dropped.
void EndDrop(HWND hwnd, bool ok) {
    ComboState* s = S(hwnd);
    if (!s->dropped) return;
    int before = s->chosenWhenDropped, now = Selected(hwnd);
    if (!ok && now != before) ToList(hwnd, LB_SETCURSEL, static_cast<WPARAM>(before), 0);
    Notify(hwnd, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    Drop(hwnd, false);
    if (ok && now != before) Notify(hwnd, CBN_SELCHANGE);
}

void Choose(HWND hwnd, int index) {
    int count = static_cast<int>(ToList(hwnd, LB_GETCOUNT, 0, 0));
    if (count == 0) return;
    index = std::clamp(index, 0, count - 1);
    if (index == Selected(hwnd)) return;
    ToList(hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    Redraw(hwnd);
    if (!S(hwnd)->dropped) Notify(hwnd, CBN_SELCHANGE);
}

void Key(HWND hwnd, WPARAM key, bool alt) {
    ComboState* s = S(hwnd);
    if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
        if (s->dropped)
            EndDrop(hwnd, true);
        else
            Drop(hwnd, true);
        return;
    }
    if (alt) return;
    int sel = Selected(hwnd);
    int count = static_cast<int>(ToList(hwnd, LB_GETCOUNT, 0, 0));
    switch (key) {
        case VK_UP:
        case VK_LEFT:
            Choose(hwnd, sel < 0 ? 0 : sel - 1);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            Choose(hwnd, sel + 1);
            break;
        case VK_HOME:
            Choose(hwnd, 0);
            break;
        case VK_END:
            Choose(hwnd, count - 1);
            break;
        case VK_PRIOR:
            Choose(hwnd, sel - 8);
            break;
        case VK_NEXT:
            Choose(hwnd, sel + 8);
            break;
        case VK_RETURN:
            EndDrop(hwnd, true);
            break;
        case VK_ESCAPE:
            EndDrop(hwnd, false);
            break;
        default:
            break;
    }
}

LRESULT CALLBACK ComboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: {
            ComboState* s = S(hwnd);
            RECT w;
            GetWindowRect(hwnd, &w);
            s->dropHeight = w.bottom - w.top;
            DWORD style = StyleOf(hwnd);
            DWORD listStyle = WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_COMBOBOX;
            if (style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
            if (style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
            if (style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
            if (style & CBS_SORT) listStyle |= LBS_SORT;
            s->list =
                CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "", listStyle, 0, 0,
                                w.right - w.left, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
            if (!s->list) return -1;
            SendMessageA(s->list, kListSetCombo, static_cast<WPARAM>(hwnd.value), 0);
            FitField(hwnd);
            return 0;
        }
        case WM_DESTROY:
            if (S(hwnd)->list) DestroyWindow(S(hwnd)->list);
            S(hwnd)->list = HWND();
            break;
        case WM_NCDESTROY:
            DropState<ComboState>(hwnd);
            break;
        case WM_GETDLGCODE: {
            UINT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
            auto* m = reinterpret_cast<const MSG*>(lParam);
            if (S(hwnd)->dropped && m && m->message == WM_KEYDOWN &&
                (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
                code |= DLGC_WANTMESSAGE;
            return code;
        }
        case WM_SETFONT:
            S(hwnd)->font = HFONT(static_cast<uint32_t>(wParam));
            if (S(hwnd)->list) SendMessageA(S(hwnd)->list, WM_SETFONT, wParam, FALSE);
            FitField(hwnd);
            if (LOWORD(lParam)) Redraw(hwnd);
            return 0;
        case WM_GETFONT:
            return S(hwnd)->font.value;
        case WM_GETTEXT: {
            if (wParam == 0 || lParam == 0) return 0;
            std::string t = Selected(hwnd) >= 0 ? TextAt(hwnd, Selected(hwnd)) : "";
            size_t n = std::min(t.size(), static_cast<size_t>(wParam) - 1);
            std::memcpy(reinterpret_cast<char*>(lParam), t.data(), n);
            reinterpret_cast<char*>(lParam)[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            return Selected(hwnd) >= 0 ? static_cast<LRESULT>(TextAt(hwnd, Selected(hwnd)).size())
                                       : 0;
        case WM_ENABLE:
            Redraw(hwnd);
            return 0;
        case WM_SETFOCUS:
            S(hwnd)->focused = true;
            Redraw(hwnd);
            Notify(hwnd, CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            S(hwnd)->focused = false;
            if (S(hwnd)->dropped) EndDrop(hwnd, false);
            Redraw(hwnd);
            Notify(hwnd, CBN_KILLFOCUS);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            Paint(hwnd, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (GetFocus() != hwnd) SetFocus(hwnd);
            if (S(hwnd)->dropped)
                EndDrop(hwnd, false);
            else
                Drop(hwnd, true);
            return 0;
        case WM_KEYDOWN:
            Key(hwnd, wParam, false);
            return 0;
        case WM_SYSKEYDOWN:
            // Only Alt held makes a system key of an arrow.
            if (wParam == VK_DOWN || wParam == VK_UP) {
                Key(hwnd, wParam, true);
                return 0;
            }
            break;
        case WM_MOUSEWHEEL: {
            int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            if (notches != 0 && !S(hwnd)->dropped) Choose(hwnd, Selected(hwnd) - notches);
            return 0;
        }
        case kComboListChose:
            if (static_cast<int>(wParam) >= 0) EndDrop(hwnd, true);
            return 0;

        case CB_ADDSTRING: {
            LRESULT r = ToList(hwnd, LB_ADDSTRING, wParam, lParam);
            return r;
        }
        case CB_INSERTSTRING:
            return ToList(hwnd, LB_INSERTSTRING, wParam, lParam);
        case CB_DELETESTRING: {
            LRESULT r = ToList(hwnd, LB_DELETESTRING, wParam, lParam);
            Redraw(hwnd);
            return r;
        }
        case CB_RESETCONTENT:
            ToList(hwnd, LB_RESETCONTENT, 0, 0);
            Redraw(hwnd);
            return CB_OKAY;
        case CB_GETCOUNT:
            return ToList(hwnd, LB_GETCOUNT, 0, 0);
        case CB_SETCURSEL: {
            LRESULT r = ToList(hwnd, LB_SETCURSEL, wParam, 0);
            Redraw(hwnd);
            return r;
        }
        case CB_GETCURSEL:
            return Selected(hwnd);
        case CB_SETITEMDATA:
            return ToList(hwnd, LB_SETITEMDATA, wParam, lParam);
        case CB_GETITEMDATA:
            return ToList(hwnd, LB_GETITEMDATA, wParam, 0);
        case CB_GETLBTEXT:
            return ToList(hwnd, LB_GETTEXT, wParam, lParam);
        case CB_GETLBTEXTLEN:
            return ToList(hwnd, LB_GETTEXTLEN, wParam, 0);
        case CB_FINDSTRINGEXACT:
            return ToList(hwnd, LB_FINDSTRINGEXACT, wParam, lParam);
        case CB_SETITEMHEIGHT:
            if (static_cast<int>(wParam) == -1) return CB_ERR;  // the field keeps its height
            return ToList(hwnd, LB_SETITEMHEIGHT, wParam, lParam);
        case CB_GETITEMHEIGHT:
            return static_cast<int>(wParam) == -1 ? FieldHeight(hwnd) - 6
                                                  : ToList(hwnd, LB_GETITEMHEIGHT, wParam, 0);
        case CB_SHOWDROPDOWN:
            if (wParam)
                Drop(hwnd, true);
            else
                EndDrop(hwnd, false);
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return S(hwnd)->dropped;
        case CB_GETDROPPEDCONTROLRECT: {
            if (lParam == 0) return CB_ERR;
            RECT w;
            GetWindowRect(hwnd, &w);
            w.bottom = w.top + std::max(S(hwnd)->dropHeight, static_cast<int>(w.bottom - w.top));
            *reinterpret_cast<RECT*>(lParam) = w;
            return CB_OKAY;
        }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterComboBoxClass() {
    RegisterControlClass("ComboBox", ComboProc, CS_PARENTDC | CS_DBLCLKS);
}

}  // namespace qw::user::controls
