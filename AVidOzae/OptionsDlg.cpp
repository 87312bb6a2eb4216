#include "OptionsDlg.h"

#include "AppletApp.h"
#include "resource.h"

INT_PTR COptionsDlg::DoModal() {
    return DialogBoxParamA(theApp.m_hInstance, MAKEINTRESOURCEA(IDD_OPTIONS), m_hOwner, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

bool COptionsDlg::Checked(int id) const {
    return IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED;
}

namespace {

RECT ChildRect(HWND parent, HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND(), parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

void COptionsDlg::OnInitDialog() {
    if (theApp.m_usUserStatus != 0) {
        m_bLimitedShown = false;
        ShowWindow(GetDlgItem(m_hWnd, IDC_OPT_LIMITED_USERS), SW_HIDE);
    }
    if (theApp.m_bVPMInstalled) {
        // The profile manager switches profiles itself: no standard profiles here, and
        // what lies below moves up into their place.
        m_bAutoShown = false;
        for (int id : {IDC_OPT_AUTOCHANGE, IDC_OPT_AUTO_FRAME, IDC_OPT_AC_LABEL, IDC_OPT_DC_LABEL,
                       IDC_OPT_STANDARD_AC, IDC_OPT_STANDARD_DC})
            ShowWindow(GetDlgItem(m_hWnd, id), SW_HIDE);
        int shift = ChildRect(m_hWnd, GetDlgItem(m_hWnd, IDC_OPT_TRANSFER_GROUP)).top -
                    ChildRect(m_hWnd, GetDlgItem(m_hWnd, IDC_OPT_AUTOCHANGE)).top;
        for (int id : {IDC_OPT_TRANSFER_GROUP, IDC_OPT_IMPORT, IDC_OPT_EXPORT, IDC_OPT_TRAY_GROUP,
                       IDC_OPT_TRAY_ICON, IDC_OPT_TRAY_PROFILE, IDOK, IDCANCEL}) {
            HWND control = GetDlgItem(m_hWnd, id);
            RECT r = ChildRect(m_hWnd, control);
            MoveWindow(control, r.left, r.top - shift, r.right - r.left, r.bottom - r.top, FALSE);
        }
        RECT window{};
        GetWindowRect(m_hWnd, &window);
        SetWindowPos(m_hWnd, HWND(), 0, 0, window.right - window.left,
                     window.bottom - window.top - shift, SWP_NOMOVE | SWP_NOZORDER);
    }
    Fill();
}

void COptionsDlg::Fill() {
    CheckDlgButton(m_hWnd, IDC_OPT_PER_PROFILE, theApp.m_bPerProfileActions ? BST_CHECKED : 0);
    if (m_bLimitedShown)
        CheckDlgButton(m_hWnd, IDC_OPT_LIMITED_USERS, theApp.m_bLimitedUsers ? BST_CHECKED : 0);
    if (m_bAutoShown) {
        CheckDlgButton(m_hWnd, IDC_OPT_AUTOCHANGE, theApp.m_bAutochange ? BST_CHECKED : 0);
        for (int combo : {IDC_OPT_STANDARD_AC, IDC_OPT_STANDARD_DC}) {
            SendDlgItemMessageA(m_hWnd, combo, CB_RESETCONTENT, 0, 0);
            USHORT wanted =
                combo == IDC_OPT_STANDARD_AC ? theApp.m_usACStandardID : theApp.m_usDCStandardID;
            for (const auto& entry : theApp.m_Entries) {
                USHORT id = entry->Profile.Profile.usProfileID;
                const char* name = id == theApp.m_Editor.Profile.Profile.usProfileID
                                       ? theApp.m_Editor.Profile.Name
                                       : entry->Profile.Name;
                LRESULT item = SendDlgItemMessageA(m_hWnd, combo, CB_ADDSTRING, 0,
                                                   reinterpret_cast<LPARAM>(name));
                SendDlgItemMessageA(m_hWnd, combo, CB_SETITEMDATA, static_cast<WPARAM>(item), id);
                if (id == wanted)
                    SendDlgItemMessageA(m_hWnd, combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
            }
            EnableWindow(GetDlgItem(m_hWnd, combo), theApp.m_bAutochange);
        }
    }
    CheckDlgButton(m_hWnd, IDC_OPT_TRAY_ICON, theApp.m_bTrayIcon ? BST_CHECKED : 0);
    CheckDlgButton(m_hWnd, IDC_OPT_TRAY_PROFILE, theApp.m_bTrayProfileIcon ? BST_CHECKED : 0);
    EnableWindow(GetDlgItem(m_hWnd, IDC_OPT_TRAY_PROFILE), theApp.m_bTrayIcon);
}

void COptionsDlg::OnOK() {
    theApp.m_bPerProfileActions = Checked(IDC_OPT_PER_PROFILE);
    if (m_bLimitedShown) theApp.m_bLimitedUsers = Checked(IDC_OPT_LIMITED_USERS);
    if (m_bAutoShown) {
        theApp.m_bAutochange = Checked(IDC_OPT_AUTOCHANGE);
        auto selected = [&](int combo, USHORT* id) {
            LRESULT item = SendDlgItemMessageA(m_hWnd, combo, CB_GETCURSEL, 0, 0);
            if (item >= 0)
                *id = static_cast<USHORT>(SendDlgItemMessageA(m_hWnd, combo, CB_GETITEMDATA,
                                                              static_cast<WPARAM>(item), 0));
        };
        selected(IDC_OPT_STANDARD_AC, &theApp.m_usACStandardID);
        selected(IDC_OPT_STANDARD_DC, &theApp.m_usDCStandardID);
    }
    theApp.m_bTrayIcon = Checked(IDC_OPT_TRAY_ICON);
    theApp.m_bTrayProfileIcon = Checked(IDC_OPT_TRAY_PROFILE);
    EndDialog(m_hWnd, IDOK);
}

INT_PTR CALLBACK COptionsDlg::DialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<COptionsDlg*>(GetWindowLongPtrA(hDlg, DWLP_USER));
    if (uMsg == WM_INITDIALOG) {
        self = reinterpret_cast<COptionsDlg*>(lParam);
        SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
        self->m_hWnd = hDlg;
        self->OnInitDialog();
        return TRUE;
    }
    if (self == nullptr || uMsg != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    int code = HIWORD(wParam);
    switch (id) {
        case IDOK:
            self->OnOK();
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        case IDC_OPT_AUTOCHANGE:
            for (int combo : {IDC_OPT_STANDARD_AC, IDC_OPT_STANDARD_DC})
                EnableWindow(GetDlgItem(hDlg, combo), self->Checked(IDC_OPT_AUTOCHANGE));
            self->m_dwMarks |= OPTIONS_TOUCHED;
            return TRUE;
        case IDC_OPT_TRAY_ICON:
            EnableWindow(GetDlgItem(hDlg, IDC_OPT_TRAY_PROFILE), self->Checked(IDC_OPT_TRAY_ICON));
            self->m_dwMarks |= OPTIONS_TOUCHED;
            return TRUE;
        case IDC_OPT_PER_PROFILE:
        case IDC_OPT_LIMITED_USERS:
        case IDC_OPT_TRAY_PROFILE:
            self->m_dwMarks |= OPTIONS_TOUCHED;
            return TRUE;
        case IDC_OPT_STANDARD_AC:
        case IDC_OPT_STANDARD_DC:
            if (code == CBN_SELCHANGE) self->m_dwMarks |= OPTIONS_TOUCHED;
            return TRUE;
        default:
            return FALSE;
    }
}
