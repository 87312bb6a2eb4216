// IsDialogMessageA: a dialog's keyboard. Tab and Shift+Tab walk the tab stops
// (through nested pages), the arrows walk a group (and check an automatic radio
// button), Enter presses the focused push button or the default one, Escape is
// IDCANCEL, a mnemonic (Alt+letter, or the letter alone where the focus takes no
// characters) reaches its control, F1 asks for help on the focus control. Every
// other message of the dialog is translated and dispatched here.
#include <winuser.h>

#include <string>

#include "kernel/CodePage.h"
#include "user/dialog/DialogNavigation.h"
#include "user/dialog/DialogState.h"
#include "user/dialog/ShiftState.h"
#include "user/dialog/UiState.h"

namespace qw::user::dialog {
namespace {

bool Within(HWND dialog, HWND w) {
    return w == dialog || IsChild(dialog, w);
}

std::string TextOf(HWND hwnd) {
    char buffer[512] = {};
    GetWindowTextA(hwnd, buffer, sizeof buffer);
    return buffer;
}

// The character after a single '&' in `text`, folded; 0 without one.
std::string MnemonicOf(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return codepage::FoldAnsi(text.substr(i + 1, 1));
    }
    return {};
}

HWND FindMnemonic(HWND dialog, char c) {
    std::string key = codepage::FoldAnsi(std::string(1, c));
    for (HWND w : ControlsOf(dialog)) {
        if (!Reachable(w)) continue;
        UINT code = DialogCode(w);
        if (!(code & (DLGC_BUTTON | DLGC_STATIC))) continue;
        if ((code & DLGC_STATIC) && (GetWindowLongPtrA(w, GWL_STYLE) & SS_NOPREFIX)) continue;
        if (MnemonicOf(TextOf(w)) == key) return w;
    }
    return HWND();
}

void Activate(HWND dialog, HWND control) {
    UINT code = DialogCode(control);
    if (code & DLGC_STATIC) {
        // A label hands on to the next control that is not a label.
        std::vector<HWND> all = ControlsOf(dialog);
        bool after = false;
        for (HWND w : all) {
            if (w == control) {
                after = true;
                continue;
            }
            if (after && Reachable(w) && !(DialogCode(w) & DLGC_STATIC)) {
                FocusControl(dialog, w);
                return;
            }
        }
        return;
    }
    if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) FocusControl(dialog, control);
    SendMessageA(control, BM_CLICK, 0, 0);
}

void Command(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(button.value));
}

void Enter(HWND dialog, HWND focus) {
    if (focus && (DialogCode(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) &&
        Within(dialog, focus)) {
        if (IsWindowEnabled(focus))
            SendMessageA(GetParent(focus), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED),
                         static_cast<LPARAM>(focus.value));
        return;
    }
    LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    Command(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
}

void Help(HWND dialog, HWND focus) {
    HWND target = focus && Within(dialog, focus) ? focus : dialog;
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = target == dialog ? 0 : GetDlgCtrlID(target);
    info.hItemHandle = HANDLE(target.value);
    HWND owner = target == dialog ? dialog : GetParent(target);
    if (DialogInfo* d = FindDialog(owner)) {
        auto it = d->helpIds.find(target.value);
        if (it != d->helpIds.end()) info.dwContextId = it->second;
    }
    RECT r{};
    GetWindowRect(target, &r);
    info.MousePos = POINT{r.left, r.top};
    SendMessageA(owner, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace
}  // namespace qw::user::dialog

using namespace qw::user::dialog;

BOOL WINAPI IsDialogMessageA(HWND hDlg, LPMSG lpMsg) {
    if (lpMsg == nullptr || !hDlg || !lpMsg->hwnd || !Within(hDlg, lpMsg->hwnd)) return FALSE;
    MSG& m = *lpMsg;
    NoteKey(m.message, m.wParam);
    HWND focus = GetFocus();
    auto dispatch = [&] {
        TranslateMessage(&m);
        DispatchMessageA(&m);
        return TRUE;
    };
    UINT code = static_cast<UINT>(
        SendMessageA(m.hwnd, WM_GETDLGCODE, m.wParam, reinterpret_cast<LPARAM>(&m)));
    if (code & DLGC_WANTMESSAGE) return dispatch();
    switch (m.message) {
        case WM_KEYDOWN:
            switch (m.wParam) {
                case VK_TAB:
                    if (code & DLGC_WANTTAB) break;
                    ShowCues(hDlg, UISF_HIDEFOCUS);
                    SendMessageA(hDlg, WM_NEXTDLGCTL, ShiftHeld() ? 1 : 0, 0);
                    return TRUE;
                case VK_LEFT:
                case VK_UP:
                case VK_RIGHT:
                case VK_DOWN: {
                    if (code & DLGC_WANTARROWS) break;
                    ShowCues(hDlg, UISF_HIDEFOCUS);
                    bool back = m.wParam == VK_LEFT || m.wParam == VK_UP;
                    HWND next = GetNextDlgGroupItem(hDlg, focus, back ? TRUE : FALSE);
                    if (!next || next == focus) return TRUE;
                    FocusControl(hDlg, next);
                    UINT nextCode = DialogCode(next);
                    DWORD type =
                        static_cast<DWORD>(GetWindowLongPtrA(next, GWL_STYLE)) & BS_TYPEMASK;
                    if ((nextCode & DLGC_RADIOBUTTON) && type == BS_AUTORADIOBUTTON)
                        SendMessageA(next, BM_CLICK, 0, 0);
                    return TRUE;
                }
                case VK_RETURN:
                    Enter(hDlg, focus);
                    return TRUE;
                case VK_ESCAPE:
                    Command(hDlg, IDCANCEL);
                    return TRUE;
                case VK_F1:
                    Help(hDlg, focus);
                    return TRUE;
            }
            return dispatch();
        case WM_CHAR:
            // Enter, Escape and Tab made characters too; the keys did their work.
            if (m.wParam == '\r' || m.wParam == 0x1B ||
                (m.wParam == '\t' && !(code & DLGC_WANTTAB)))
                return TRUE;
            if (code & DLGC_WANTCHARS) return dispatch();
            if (HWND target = FindMnemonic(hDlg, static_cast<char>(m.wParam))) {
                Activate(hDlg, target);
                return TRUE;
            }
            return dispatch();
        case WM_SYSKEYDOWN:  // Alt is down
            ShowCues(hDlg, UISF_HIDEACCEL | UISF_HIDEFOCUS);
            return dispatch();
        case WM_SYSCHAR:
            if (HWND target = FindMnemonic(hDlg, static_cast<char>(m.wParam))) {
                Activate(hDlg, target);
                return TRUE;
            }
            return dispatch();
    }
    return dispatch();
}
