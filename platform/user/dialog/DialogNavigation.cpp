// GetNextDlgTabItem, GetNextDlgGroupItem and the focus moves of the dialog manager,
// with the default button following the focus.
#include "user/dialog/DialogNavigation.h"

#include <algorithm>
#include <string_view>

#include "user/dialog/DialogState.h"

namespace qw::user::dialog {
namespace {

void Collect(HWND parent, std::vector<HWND>* out) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (IsControlParent(c) && Reachable(c))
            Collect(c, out);
        else
            out->push_back(c);
    }
}

LONG_PTR StyleOf(HWND hwnd) {
    return GetWindowLongPtrA(hwnd, GWL_STYLE);
}

bool TabStop(HWND c) {
    return Reachable(c) && (StyleOf(c) & WS_TABSTOP);
}

bool IsPlainPushButton(HWND c) {
    char name[16] = {};
    GetClassNameA(c, name, sizeof name);
    DWORD type = static_cast<DWORD>(StyleOf(c)) & BS_TYPEMASK;
    return std::string_view(name) == "Button" &&
           (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

}  // namespace

std::vector<HWND> ControlsOf(HWND dialog) {
    std::vector<HWND> out;
    Collect(dialog, &out);
    return out;
}

bool Reachable(HWND c) {
    LONG_PTR style = StyleOf(c);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

UINT DialogCode(HWND c) {
    return static_cast<UINT>(SendMessageA(c, WM_GETDLGCODE, 0, 0));
}

void FocusControl(HWND dialog, HWND control) {
    if (!control) return;
    UINT code = DialogCode(control);
    SetFocus(control);
    if (code & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
    DialogInfo* info = FindDialog(dialog);
    HWND def = info && info->defId ? GetDlgItem(dialog, static_cast<int>(info->defId)) : HWND();
    bool focusIsPush =
        (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && IsPlainPushButton(control);
    HWND wantDefault = focusIsPush ? control : def;
    for (HWND c : ControlsOf(dialog)) {
        if (!IsPlainPushButton(c)) continue;
        bool isDefault = (static_cast<DWORD>(StyleOf(c)) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        if (c == wantDefault && !isDefault) SendMessageA(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        if (c != wantDefault && isDefault) SendMessageA(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
}

}  // namespace qw::user::dialog

using namespace qw::user::dialog;

HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    std::vector<HWND> all = ControlsOf(hDlg);
    if (all.empty()) return HWND();
    int n = static_cast<int>(all.size());
    auto it = std::find(all.begin(), all.end(), hCtl);
    int start = it == all.end() ? (bPrevious ? 0 : n - 1) : static_cast<int>(it - all.begin());
    for (int step = 1; step <= n; ++step) {
        int i = bPrevious ? ((start - step) % n + n) % n : (start + step) % n;
        if (TabStop(all[i])) return all[i];
    }
    return hCtl && it != all.end() ? hCtl : HWND();
}

HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    if (!hCtl) return GetNextDlgTabItem(hDlg, hCtl, bPrevious);
    HWND parent = GetParent(hCtl);
    std::vector<HWND> siblings;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        siblings.push_back(c);
    auto it = std::find(siblings.begin(), siblings.end(), hCtl);
    if (it == siblings.end()) return hCtl;
    // The group: from the control with WS_GROUP at or before hCtl up to the next one.
    auto first = it;
    while (first != siblings.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
    auto last = it + 1;
    while (last != siblings.end() && !(StyleOf(*last) & WS_GROUP)) ++last;
    std::vector<HWND> group(first, last);
    int n = static_cast<int>(group.size());
    int at = static_cast<int>(std::find(group.begin(), group.end(), hCtl) - group.begin());
    for (int step = 1; step < n; ++step) {
        int i = bPrevious ? ((at - step) % n + n) % n : (at + step) % n;
        if (Reachable(group[i])) return group[i];
    }
    return hCtl;
}
