// The "Button" class: push and default push buttons, check boxes and radio buttons
// (with their automatic forms), group boxes and owner-drawn buttons.
#include <vssym32.h>
#include <wingdi.h>
#include <winuser.h>

#include "user/controls/ControlLook.h"
#include "user/controls/ControlState.h"
#include "user/controls/ControlTheme.h"
#include "user/controls/Controls.h"
#include "user/dialog/UiState.h"

namespace qw::user::controls {
namespace {

constexpr COLORREF kGroupCaption = RGB(0, 70, 213);  // a group box's caption in the style

struct ButtonState {
    HFONT font;
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    bool tracking = false;  // a press of the mouse or space that may end in a click
    UINT imageType = IMAGE_BITMAP;
    HANDLE image;
};

DWORD TypeOf(HWND hwnd) {
    return StyleOf(hwnd) & BS_TYPEMASK;
}

bool IsPush(DWORD type) {
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_PUSHBOX;
}
bool IsRadio(DWORD type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}
bool IsCheck(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
           type == BS_AUTO3STATE;
}

void Redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
}

// An automatic radio button checks itself and unchecks the others of its group.
void CheckInGroup(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    if (parent) {
        HWND first = hwnd;
        // Back to the group's first control (WS_GROUP), then forward to the next group.
        while (!(StyleOf(first) & WS_GROUP)) {
            HWND prev = GetWindow(first, GW_HWNDPREV);
            if (!prev) break;
            first = prev;
        }
        for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
            if (w != first && (StyleOf(w) & WS_GROUP)) break;
            if (w != hwnd && SendMessageA(w, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
                SendMessageA(w, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
    SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
}

void Click(HWND hwnd) {
    DWORD type = TypeOf(hwnd);
    ButtonState* s = StateOf<ButtonState>(hwnd);
    if (type == BS_AUTOCHECKBOX)
        SendMessageA(hwnd, BM_SETCHECK, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    else if (type == BS_AUTO3STATE)
        SendMessageA(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0);
    else if (type == BS_AUTORADIOBUTTON)
        CheckInGroup(hwnd);
    Notify(hwnd, BN_CLICKED);
}

// The classic 3-D push button: raised, sunken while pushed; the default one framed in black.
void ClassicPush(HDC dc, RECT r, bool down, bool isDefault) {
    if (isDefault) {
        FrameSolid(dc, r, GetSysColor(COLOR_WINDOWFRAME));
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (down && isDefault) {
        FillSolid(dc, r, GetSysColor(COLOR_BTNFACE));
        FrameSolid(dc, r, GetSysColor(COLOR_BTNSHADOW));
        return;
    }
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (down ? DFCS_PUSHED : 0));
}

// A check box's box or a radio button's disc, in the style or classic.
void BoxMark(HDC dc, const ControlTheme& theme, RECT box, bool radio, UINT check, bool pushed,
             bool enabled) {
    int look = !enabled ? 3 : pushed ? 2 : 0;
    int mark = check == BST_CHECKED ? 1 : check == BST_INDETERMINATE && !radio ? 2 : 0;
    if (theme.Draw(dc, radio ? BP_RADIOBUTTON : BP_CHECKBOX, mark * 4 + look + 1, box)) return;
    UINT kind = radio ? DFCS_BUTTONRADIO : mark == 2 ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK;
    DrawFrameControl(dc, &box, DFC_BUTTON,
                     kind | (mark ? DFCS_CHECKED : 0) | (pushed ? DFCS_PUSHED : 0) |
                         (enabled ? 0 : DFCS_INACTIVE));
}

void Paint(HWND hwnd, HDC dc) {
    ButtonState* s = StateOf<ButtonState>(hwnd);
    DWORD style = StyleOf(hwnd), type = style & BS_TYPEMASK;
    bool enabled = IsWindowEnabled(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    if (type == BS_OWNERDRAW) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(GetWindowLongPtrA(hwnd, GWLP_ID));
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (s->pushed ? ODS_SELECTED : 0) | (s->focused ? ODS_FOCUS : 0) |
                        (enabled ? 0 : ODS_DISABLED);
        dis.hwndItem = hwnd;
        dis.hDC = dc;
        dis.rcItem = r;
        SendMessageA(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
    std::string text = TextOf(hwnd);
    ControlTheme theme(hwnd, u"Button");
    WORD cues = dialog::UiStateOf(hwnd);
    UINT prefix = (cues & UISF_HIDEACCEL) ? DT_HIDEPREFIX : 0;
    bool showFocus = s->focused && !(cues & UISF_HIDEFOCUS);
    if (IsPush(type) || (style & BS_PUSHLIKE)) {
        HBRUSH back = AskColours(hwnd, dc, WM_CTLCOLORBTN, COLOR_BTNFACE);
        FillRect(dc, &r, back);
        bool down = s->pushed || ((style & BS_PUSHLIKE) && s->check == BST_CHECKED);
        bool isDefault = type == BS_DEFPUSHBUTTON;
        int state = !enabled    ? PBS_DISABLED
                    : down      ? PBS_PRESSED
                    : isDefault ? PBS_DEFAULTED
                                : PBS_NORMAL;
        if (!theme.Draw(dc, BP_PUSHBUTTON, state, r)) ClassicPush(dc, r, down, isDefault);
        RECT inner{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        if (s->image && (style & (BS_ICON | BS_BITMAP))) {
            int cx = 16, cy = 16;
            if (s->imageType == IMAGE_BITMAP) {
                BITMAP bm{};
                GetObjectA(HGDIOBJ(s->image), sizeof bm, &bm);
                cx = bm.bmWidth;
                cy = bm.bmHeight;
                HDC mem = CreateCompatibleDC(dc);
                HGDIOBJ old = SelectObject(mem, HBITMAP(s->image));
                BitBlt(dc, (r.left + r.right - cx) / 2, (r.top + r.bottom - cy) / 2, cx, cy, mem, 0,
                       0, SRCCOPY);
                SelectObject(mem, old);
                DeleteDC(mem);
            } else {
                DrawIconEx(dc, (r.left + r.right - cx) / 2, (r.top + r.bottom - cy) / 2,
                           HICON(s->image), 0, 0, 0, HBRUSH(), DI_NORMAL);
            }
        } else {
            if (down) {
                ++inner.left, ++inner.right;
                ++inner.top, ++inner.bottom;
            }
            Label(dc, text, inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | prefix, enabled);
        }
        if (showFocus) {
            RECT focus{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
            DrawFocusRect(dc, &focus);
        }
    } else if (type == BS_GROUPBOX) {
        // Only the frame and the caption: what lies inside belongs to the controls there,
        // which may have painted before it.
        HBRUSH back = AskColours(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
        SIZE ext{};
        GetTextExtentPoint32A(dc, "M", 1, &ext);
        int lineY = r.top + ext.cy / 2;
        RECT above{r.left, r.top, r.right, lineY};
        FillRect(dc, &above, back);
        RECT line{r.left, lineY, r.right, r.bottom};
        if (!theme.Draw(dc, BP_GROUPBOX, enabled ? GBS_NORMAL : GBS_DISABLED, line))
            DrawEdge(dc, &line, EDGE_ETCHED, BF_RECT);
        RECT textRect{r.left + 8, r.top, r.right - 8, r.top + ext.cy};
        if (!text.empty()) {
            RECT took = textRect;
            DrawTextA(dc, text.c_str(), -1, &took, DT_SINGLELINE | DT_CALCRECT);
            RECT gap{took.left - 2, r.top, took.right + 2, r.top + ext.cy};
            FillRect(dc, &gap, back);
        }
        if (theme) SetTextColor(dc, kGroupCaption);
        Label(dc, text, textRect, DT_LEFT | DT_SINGLELINE | prefix, enabled);
    } else {
        HBRUSH back = AskColours(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
        FillRect(dc, &r, back);
        constexpr int kBox = 13;
        bool leftText = (style & BS_LEFTTEXT) != 0;
        int top = (r.top + r.bottom - kBox) / 2;
        RECT box = leftText ? RECT{r.right - kBox, top, r.right, top + kBox}
                            : RECT{r.left, top, r.left + kBox, top + kBox};
        BoxMark(dc, theme, box, IsRadio(type), s->check, s->pushed, enabled);
        RECT textRect = leftText ? RECT{r.left, r.top, r.right - kBox - 4, r.bottom}
                                 : RECT{r.left + kBox + 4, r.top, r.right, r.bottom};
        UINT format =
            DT_VCENTER | DT_SINGLELINE | prefix | ((style & BS_RIGHT) == BS_RIGHT ? DT_RIGHT : 0);
        RECT took = Label(dc, text, textRect, format, enabled);
        if (showFocus && !text.empty()) {
            RECT focus{took.left - 1, (r.top + r.bottom - (took.bottom - took.top)) / 2 - 1,
                       took.right + 1, 0};
            focus.bottom = focus.top + (took.bottom - took.top) + 2;
            DrawFocusRect(dc, &focus);
        }
    }
    SelectObject(dc, oldFont);
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (LRESULT answer = 0; dialog::UiStateMessage(hwnd, msg, wParam, &answer)) return answer;
    switch (msg) {
        case WM_NCDESTROY:
            DropState<ButtonState>(hwnd);
            break;
        case WM_NCHITTEST:
            // A group box frames other controls: the mouse goes through it to them.
            if (TypeOf(hwnd) == BS_GROUPBOX) return HTTRANSPARENT;
            break;
        case WM_GETDLGCODE: {
            DWORD type = TypeOf(hwnd);
            if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (IsPush(type) || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
            if (type == BS_GROUPBOX) return DLGC_STATIC;
            return DLGC_BUTTON;
        }
        case WM_SETFONT:
            StateOf<ButtonState>(hwnd)->font = HFONT(static_cast<uint32_t>(wParam));
            if (LOWORD(lParam)) Redraw(hwnd);
            return 0;
        case WM_GETFONT:
            return StateOf<ButtonState>(hwnd)->font.value;
        case WM_SETTEXT: {
            LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
            Redraw(hwnd);
            return r;
        }
        case WM_ENABLE:
            Redraw(hwnd);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT fills it all
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            Paint(hwnd, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SETFOCUS:
            StateOf<ButtonState>(hwnd)->focused = true;
            Redraw(hwnd);
            if (StyleOf(hwnd) & BS_NOTIFY) Notify(hwnd, BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS: {
            ButtonState* s = StateOf<ButtonState>(hwnd);
            s->focused = false;
            if (s->tracking) {
                s->tracking = false;
                s->pushed = false;
            }
            Redraw(hwnd);
            if (StyleOf(hwnd) & BS_NOTIFY) Notify(hwnd, BN_KILLFOCUS);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (TypeOf(hwnd) == BS_GROUPBOX) return 0;
            ButtonState* s = StateOf<ButtonState>(hwnd);
            if (GetFocus() != hwnd) SetFocus(hwnd);
            s->tracking = true;
            SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
            return 0;
        }
        case WM_LBUTTONUP: {
            ButtonState* s = StateOf<ButtonState>(hwnd);
            if (!s->tracking) return 0;
            s->tracking = false;
            SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
            RECT r;
            GetClientRect(hwnd, &r);
            POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) Click(hwnd);
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && TypeOf(hwnd) != BS_GROUPBOX) {
                StateOf<ButtonState>(hwnd)->tracking = true;
                SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
                return 0;
            }
            break;
        case WM_KEYUP:
            if (wParam == VK_SPACE) {
                ButtonState* s = StateOf<ButtonState>(hwnd);
                if (!s->tracking) return 0;
                s->tracking = false;
                SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
                Click(hwnd);
                return 0;
            }
            break;
        case BM_GETCHECK:
            return StateOf<ButtonState>(hwnd)->check;
        case BM_SETCHECK: {
            ButtonState* s = StateOf<ButtonState>(hwnd);
            DWORD type = TypeOf(hwnd);
            UINT check = static_cast<UINT>(wParam);
            if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE)
                check = BST_CHECKED;
            if (!IsCheck(type) && !IsRadio(type)) return 0;
            if (s->check != check) {
                s->check = check;
                Redraw(hwnd);
            }
            // A checked radio button is the one the group's Tab reaches.
            if (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON) {
                LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
                LONG_PTR want = check == BST_CHECKED ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
                if (want != style) SetWindowLongPtrA(hwnd, GWL_STYLE, want);
            }
            return 0;
        }
        case BM_GETSTATE: {
            ButtonState* s = StateOf<ButtonState>(hwnd);
            return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
        }
        case BM_SETSTATE: {
            ButtonState* s = StateOf<ButtonState>(hwnd);
            if (s->pushed != (wParam != 0)) {
                s->pushed = wParam != 0;
                Redraw(hwnd);
            }
            return 0;
        }
        case BM_SETSTYLE: {
            LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
            LONG_PTR want = (style & ~0xFFFF) | (wParam & 0xFFFF);
            if (want != style) SetWindowLongPtrA(hwnd, GWL_STYLE, want);
            if (LOWORD(lParam)) Redraw(hwnd);
            return 0;
        }
        case BM_CLICK:
            // As Windows does: a press and release at the button's corner.
            SendMessageA(hwnd, WM_LBUTTONDOWN, 0, 0);
            SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
            return 0;
        case BM_GETIMAGE: {
            ButtonState* s = StateOf<ButtonState>(hwnd);
            return s->imageType == wParam ? s->image.value : 0;
        }
        case BM_SETIMAGE: {
            if (wParam != IMAGE_BITMAP && wParam != IMAGE_ICON) return 0;
            ButtonState* s = StateOf<ButtonState>(hwnd);
            HANDLE old = s->imageType == wParam ? s->image : HANDLE();
            s->imageType = static_cast<UINT>(wParam);
            s->image = HANDLE(static_cast<uint32_t>(lParam));
            Redraw(hwnd);
            return old.value;
        }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterButtonClass() {
    RegisterControlClass("Button", ButtonProc, CS_DBLCLKS | CS_PARENTDC);
}

}  // namespace qw::user::controls
