// DefDlgProcA, the procedure of the dialog class "#32770": it calls the dialog's own
// procedure (DWLP_DLGPROC) first and answers from DWLP_MSGRESULT when that handled the
// message, else does what a dialog does by default.
#include <wingdi.h>
#include <winuser.h>

#include <cstring>

#include "user/NonClient.h"
#include "user/dialog/DialogNavigation.h"
#include "user/dialog/DialogState.h"
#include "user/dialog/UiState.h"

namespace qw::user::dialog {
namespace {

// Messages whose answer is the dialog procedure's own return value, not DWLP_MSGRESULT.
bool AnswersDirectly(UINT msg) {
    // These return values carry data themselves, such as a brush for WM_CTLCOLOR* or an order for
    // WM_COMPAREITEM, and the FALSE of WM_INITDIALOG has a meaning of its own.
    switch (msg) {
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_COMPAREITEM:
        case WM_INITDIALOG:
        case 0x002E:  // WM_VKEYTOITEM
        case 0x002F:  // WM_CHARTOITEM
        case 0x0037:  // WM_QUERYDRAGICON
            return true;
    }
    return false;
}

// True at any depth, so a control on a page inside the dialog counts; the dialog itself and a null
// window do not.
bool IsDescendant(HWND dialog, HWND w) {
    return w && IsChild(dialog, w);
}

// Goes back to the remembered control if it is still inside the dialog, else to the first tab
// stop. Without either, or with `info` null and no tab stop, the focus stays where it is.
void RestoreFocus(HWND dialog, DialogInfo* info) {
    HWND target = info && IsDescendant(dialog, info->savedFocus) ? info->savedFocus : HWND();
    if (!target) target = GetNextDlgTabItem(dialog, HWND(), FALSE);
    if (target) FocusControl(dialog, target);
}

// Moves the default look from one button to another. The DLGC codes are asked first, so
// BM_SETSTYLE reaches only controls that report themselves as push buttons. With `defId` 1 and a
// new id of 5, button 1 turns plain, then button 5 turns default.
void SetDefault(HWND dialog, DialogInfo* info, UINT id) {
    HWND old = info->defId ? GetDlgItem(dialog, static_cast<int>(info->defId)) : HWND();
    HWND now = GetDlgItem(dialog, static_cast<int>(id));
    if (old && old != now && (DialogCode(old) & DLGC_DEFPUSHBUTTON))
        SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (now && (DialogCode(now) & DLGC_UNDEFPUSHBUTTON))
        SendMessageA(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    // Stored even if no control has this id; DM_GETDEFID reports it all the same.
    info->defId = id;
}

// The caption's "?": a click there takes the mouse; the next click on a control asks for its
// help (WM_HELP with the point on the screen), a click elsewhere or losing the mouse ends it.
bool OnHelpButton(HWND hwnd, LPARAM lParam) {
    RECT help = user::CaptionButtonsOf(hwnd).help, w{};
    // An empty rectangle means there is no "?" to hit.
    if (help.right <= help.left || !GetWindowRect(hwnd, &w)) return false;
    // The message gives screen coordinates, the button's rectangle counts from the window's
    // corner: with the window at 200, a press at 590 becomes 390. The casts to short keep the sign
    // for screens left of or above the primary one.
    POINT p{static_cast<short>(LOWORD(lParam)) - w.left,
            static_cast<short>(HIWORD(lParam)) - w.top};
    return p.x >= help.left && p.x < help.right && p.y >= help.top && p.y < help.bottom;
}

void HelpAt(HWND hwnd, DialogInfo* info, LPARAM lParam) {
    // The mode ends first, whatever was clicked. `info` is not used again below, so a WM_HELP
    // handler may destroy the dialog.
    info->helpMode = false;
    ReleaseCapture();
    POINT client{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    RECT r{};
    GetClientRect(hwnd, &r);
    // With the mouse captured, clicks outside the client area arrive here too, and these just end
    // the mode.
    if (client.x < r.left || client.x >= r.right || client.y < r.top || client.y >= r.bottom)
        return;
    POINT screen = client;
    ClientToScreen(hwnd, &screen);
    // The deepest visible control under the point, through pages; a group box only when
    // nothing inside it is there.
    HWND target = hwnd;
    // Each pass goes one level down. Siblings come in Z order, front first, so the first hit is
    // the one the user sees. Window rectangles are in screen coordinates, hence the comparison
    // with `screen` at every depth.
    for (bool deeper = true; deeper;) {
        deeper = false;
        HWND group;
        for (HWND c = GetWindow(target, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            RECT cr{};
            if (!IsWindowVisible(c) || !GetWindowRect(c, &cr)) continue;
            if (screen.x < cr.left || screen.x >= cr.right || screen.y < cr.top ||
                screen.y >= cr.bottom)
                continue;
            char cls[16] = {};
            GetClassNameA(c, cls, sizeof cls);
            // The controls a group box surrounds are its siblings, not its children, so stopping
            // at the box would hide them. It is kept aside and used only if no other sibling is
            // hit.
            if (std::strcmp(cls, "Button") == 0 &&
                (GetWindowLongPtrA(c, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) {
                if (!group) group = c;
                continue;
            }
            target = c;
            deeper = true;
            break;
        }
        if (!deeper && group) target = group;
    }
    HELPINFO help{};
    help.cbSize = sizeof help;
    help.iContextType = HELPINFO_WINDOW;
    help.iCtrlId = target == hwnd ? 0 : GetDlgCtrlID(target);
    help.hItemHandle = HANDLE(target.value);
    // The direct parent, perhaps a page, keeps the help id and hears WM_HELP first. If it leaves
    // the message, the WM_HELP case in ByDefault passes it up. A control without an entry in
    // `helpIds` goes out with context id 0.
    HWND owner = target == hwnd ? hwnd : GetParent(target);
    if (DialogInfo* d = FindDialog(owner)) {
        auto it = d->helpIds.find(target.value);
        if (it != d->helpIds.end()) help.dwContextId = it->second;
    }
    help.MousePos = screen;
    SendMessageA(owner, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
}

LRESULT ByDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Can be null for a window that has no dialog record, so the cases test it before use.
    DialogInfo* info = FindDialog(hwnd);
    if (LRESULT answer = 0; UiStateMessage(hwnd, msg, wParam, &answer)) return answer;
    switch (msg) {
        case WM_PAINT: {
            // Painting nothing but the background, which BeginPaint has erased.
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            HDC dc = HDC(static_cast<uint32_t>(wParam));
            // Sent to the dialog itself so that its own procedure can choose the brush. If that
            // answers 0, the WM_CTLCOLORDLG case below supplies the COLOR_3DFACE one.
            LRESULT brush =
                SendMessageA(hwnd, WM_CTLCOLORDLG, wParam, static_cast<LPARAM>(hwnd.value));
            RECT r;
            GetClientRect(hwnd, &r);
            FillRect(dc, &r,
                     brush ? HBRUSH(static_cast<uint32_t>(brush)) : GetSysColorBrush(COLOR_3DFACE));
            return 1;
        }
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORMSGBOX: {
            HDC dc = HDC(static_cast<uint32_t>(wParam));
            SetBkColor(dc, GetSysColor(COLOR_3DFACE));
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            return GetSysColorBrush(COLOR_3DFACE).value;
        }
        case WM_CTLCOLOREDIT: {
            HDC dc = HDC(static_cast<uint32_t>(wParam));
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            return GetSysColorBrush(COLOR_WINDOW).value;
        }
        case WM_CLOSE: {
            // As the Cancel button would, unless it is there and disabled.
            HWND cancel = GetDlgItem(hwnd, IDCANCEL);
            if (cancel && !IsWindowEnabled(cancel)) return 0;
            // Posted, so the command runs after WM_CLOSE has returned. The dialog is not destroyed
            // here; ending it is up to whoever handles IDCANCEL, which is sent even without such a
            // button.
            PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         static_cast<LPARAM>(cancel.value));
            return 0;
        }
        case WM_SETFOCUS:
            RestoreFocus(hwnd, info);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == 0) {  // WA_INACTIVE
                // A focus outside the dialog does not overwrite the control remembered earlier.
                if (info && IsDescendant(hwnd, GetFocus())) info->savedFocus = GetFocus();
            } else {
                RestoreFocus(hwnd, info);
            }
            return 0;
        case WM_GETFONT:
            return info ? info->font.value : 0;
        case WM_NEXTDLGCTL: {
            // The low word of lParam tells how to read wParam: nonzero makes it the window to
            // focus, zero makes it a direction, where nonzero means the previous tab stop.
            HWND target = LOWORD(lParam) ? HWND(static_cast<uint32_t>(wParam))
                                         : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
            FocusControl(hwnd, target);
            return 0;
        }
        case DM_GETDEFID:
            if (info && info->defId) return MAKELONG(info->defId, DC_HASDEFID);
            return 0;
        case DM_SETDEFID:
            if (info) SetDefault(hwnd, info, static_cast<UINT>(wParam));
            return TRUE;
        case DM_REPOSITION:
            return 0;
        case WM_HELP:
            // A page passes what it leaves to the dialog it lives in.
            if ((GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) && GetParent(hwnd))
                return SendMessageA(GetParent(hwnd), WM_HELP, wParam, lParam);
            return TRUE;
        case WM_NCLBUTTONDOWN:
            if (info && OnHelpButton(hwnd, lParam)) {
                info->helpMode = true;
                // Without the capture, the next click on a control would go to that control
                // instead of arriving here as WM_LBUTTONDOWN.
                SetCapture(hwnd);
                return 0;
            }
            break;
        case WM_LBUTTONDOWN:
            if (info && info->helpMode) {
                HelpAt(hwnd, info, lParam);
                return 0;
            }
            break;
        case WM_CAPTURECHANGED:
            // Whatever takes the mouse away ends the mode, or a later ordinary click would ask for
            // help.
            if (info) info->helpMode = false;
            break;
        case WM_NCDESTROY:
            if (info) {
                // Only a font the dialog owns is deleted, and before RemoveDialog, which drops the
                // record that `info` points to.
                if (info->ownsFont) DeleteObject(info->font);
                RemoveDialog(hwnd);
            }
            break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace
}  // namespace qw::user::dialog

using namespace qw::user::dialog;

LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // Read anew for each message, so a procedure set through DWLP_DLGPROC counts from the next
    // message on.
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(hDlg, DWLP_DLGPROC));
    if (proc != nullptr) {
        // Cleared first, so that a procedure which returns TRUE without setting a result answers 0
        // and not a value left from an earlier message.
        SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(hDlg, Msg, wParam, lParam);
        // A zero from the others falls through to the defaults, for instance the standard brush
        // for WM_CTLCOLORDLG. WM_INITDIALOG returns even FALSE as it is.
        if (AnswersDirectly(Msg) && (handled || Msg == WM_INITDIALOG)) return handled;
        // The procedure may have destroyed the dialog while handling the message, and then there
        // is no DWLP_MSGRESULT left to read.
        if (handled) return IsWindow(hDlg) ? GetWindowLongPtrA(hDlg, DWLP_MSGRESULT) : 0;
    }
    if (!IsWindow(hDlg)) return 0;
    return ByDefault(hDlg, Msg, wParam, lParam);
}

namespace qw::user::dialog {

void RegisterDialogClass() {
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProcA;
    // Makes room in each window for the DWLP_* slots; DefDlgProcA reads and writes them on windows
    // of this class.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = "#32770";
    RegisterClassA(&wc);
}

}  // namespace qw::user::dialog
