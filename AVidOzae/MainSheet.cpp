#include "MainSheet.h"

#include <commctrl.h>
#include <lstring.h>
#include <processthreadsapi.h>
#include <wingdi.h>
#include <winuser.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "AQWMessages.h"
#include "AQWTrace.h"
#include "AppletApp.h"
#include "MessageDlg.h"
#include "OptionsDlg.h"
#include "ProfileIcon.h"
#include "StatusGrip.h"
#include "resource.h"

#ifndef ICON_BIG
#define ICON_BIG 1
#endif
#ifndef WM_QUERYDRAGICON
#define WM_QUERYDRAGICON 0x0037
#endif

namespace {

// The applet's own registered messages between the main dialog and its pages.
UINT Registered(const char* name) {
    return RegisterWindowMessageA(name);
}
const UINT kModifySetting = Registered("WM_MODIFY_SETTING");
const UINT kResetSetting = Registered("WM_RESET_APWR_SETTING");
const UINT kUpdateActionSetting = Registered("WM_UPDATE_ACTION_SETTING");

// The keyboard hook is one per thread; so is the main dialog.
HHOOK g_hHook{};
HWND g_hTarget{};
bool g_bHookActive = false;

std::string Format(const std::string& format, const std::string& a, const std::string& b = {}) {
    std::string out(format.size() + a.size() + b.size() + 16, '\0');
    int n = std::snprintf(out.data(), out.size(), format.c_str(), a.c_str(), b.c_str());
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::string FormatNumber(UINT id, unsigned value) {
    std::string format = theApp.String(id);
    char out[64];
    std::snprintf(out, sizeof out, format.c_str(), value);
    return out;
}

RECT ChildRect(HWND parent, HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND(), parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void ShowField(HWND page, int caption, int value, bool show) {
    if (caption) ShowWindow(GetDlgItem(page, caption), show ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(page, value), show ? SW_SHOW : SW_HIDE);
}

INT_PTR CALLBACK PageProc(HWND, UINT uMsg, WPARAM, LPARAM) {
    return uMsg == WM_INITDIALOG ? TRUE : FALSE;
}

}  // namespace

CMainSheet::CMainSheet(HWND hOwner, int startPage) : m_hOwner(hOwner), m_iPage(startPage == 1) {}

CMainSheet::~CMainSheet() {
    if (g_hHook) UnhookWindowsHookEx(g_hHook);
    g_hHook = HHOOK();
    g_hTarget = HWND();
    if (m_hTabFont) DeleteObject(m_hTabFont);
    for (HBITMAP bitmap : m_hHeader)
        if (bitmap) DeleteObject(bitmap);
}

INT_PTR CMainSheet::DoModal() {
    return DialogBoxParamA(theApp.m_hInstance, MAKEINTRESOURCEA(IDD_MAIN_SHEET), m_hOwner,
                           DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CMainSheet::DialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CMainSheet*>(GetWindowLongPtrA(hDlg, DWLP_USER));
    if (uMsg == WM_INITDIALOG) {
        self = reinterpret_cast<CMainSheet*>(lParam);
        SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
        self->m_hWnd = hDlg;
    }
    return self != nullptr ? self->Handle(uMsg, wParam, lParam) : FALSE;
}

void CMainSheet::PostToResident(UINT message, WPARAM wParam, LPARAM lParam) {
    if (HWND resident = FindWindowA(AQW_MAIN_CLASS, AQW_MAIN_TITLE))
        PostMessageA(resident, message, wParam, lParam);
}

void CMainSheet::OnInitDialog() {
    m_hAppIcon = LoadIconA(theApp.m_hInstance, MAKEINTRESOURCEA(IDI_APPLET));
    SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, static_cast<LPARAM>(m_hAppIcon));
    SetWindowLongA(m_hWnd, GWL_EXSTYLE, GetWindowLongA(m_hWnd, GWL_EXSTYLE) | WS_EX_APPWINDOW);
    PostToResident(Registered(AQW_MSG_PWR_STATUS_REQUEST), 0, static_cast<LPARAM>(m_hWnd));

    m_hMainsIcon = static_cast<HICON>(
        LoadImageA(theApp.m_hInstance, MAKEINTRESOURCEA(IDI_MAINS), IMAGE_ICON, 16, 16, 0));
    m_hBatteryIcon = static_cast<HICON>(
        LoadImageA(theApp.m_hInstance, MAKEINTRESOURCEA(IDI_BATTERY), IMAGE_ICON, 16, 16, 0));
    for (int i = 0; i < 3; ++i)
        m_hHeader[i] = LoadBitmapA(theApp.m_hInstance, MAKEINTRESOURCEA(IDB_HEADER_LEFT + i));
    HWND basicTab = GetDlgItem(m_hWnd, IDC_TAB_BASIC);
    HWND actionTab = GetDlgItem(m_hWnd, IDC_TAB_ACTION);
    LOGFONTA font{};
    GetObjectA(HGDIOBJ(SendMessageA(basicTab, WM_GETFONT, 0, 0)), sizeof font, &font);
    font.lfHeight -= 2;
    font.lfWeight = 700;
    m_hTabFont = CreateFontIndirectA(&font);
    for (HWND tab : {basicTab, actionTab}) {
        SetWindowLongA(tab, GWL_STYLE, GetWindowLongA(tab, GWL_STYLE) | WS_CLIPSIBLINGS);
        SendMessageA(tab, WM_SETFONT, static_cast<WPARAM>(m_hTabFont), FALSE);
    }

    RECT window{};
    GetWindowRect(m_hWnd, &window);
    m_MinWindow = {window.right - window.left, window.bottom - window.top};
    m_hStatusBar =
        CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | CCS_BOTTOM, 0, 0, 0, 0,
                        m_hWnd, HMENU(IDC_STATUS_BAR), theApp.m_hInstance, nullptr);
    PaintStatusBarAsGrip(m_hStatusBar);

    // The profile list page on the left under the header band, the tabs beside it, the
    // settings pages under the tabs.
    m_hListPage = CreateDialogParamA(theApp.m_hInstance, MAKEINTRESOURCEA(IDD_PROFILE_LIST), m_hWnd,
                                     PageProc, 0);
    SetWindowPos(m_hListPage, HWND(), 10, 36, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(m_hListPage, SW_SHOW);
    m_InitialList = ChildRect(m_hWnd, m_hListPage);
    RECT basic = ChildRect(m_hWnd, basicTab);
    int basicWidth = basic.right - basic.left;
    MoveWindow(basicTab, m_InitialList.right + 8, m_InitialList.top, basicWidth, 38, FALSE);
    RECT action = ChildRect(m_hWnd, actionTab);
    MoveWindow(actionTab, m_InitialList.right + 8 + basicWidth + 5, m_InitialList.top,
               action.right - action.left, 38, FALSE);

    m_hBasicPage = CreateDialogParamA(theApp.m_hInstance, MAKEINTRESOURCEA(IDD_BASIC_PAGE), m_hWnd,
                                      PageProc, 0);
    m_hActionPage = CreateDialogParamA(theApp.m_hInstance, MAKEINTRESOURCEA(IDD_ACTION_PAGE),
                                       m_hWnd, PageProc, 0);
    ShowPage(m_iPage);
    OnSize();
    EnableApply(false);
    if (!g_hHook) {
        g_hHook = SetWindowsHookExA(WH_KEYBOARD, KeyboardHook, HINSTANCE(), GetCurrentThreadId());
        g_hTarget = m_hWnd;
    }
    PostMessageA(m_hWnd, WM_SYSKEYDOWN, VK_MENU, 0x20000001);
}

void CMainSheet::ShowPage(int page) {
    m_iPage = page;
    HWND basicTab = GetDlgItem(m_hWnd, IDC_TAB_BASIC);
    HWND actionTab = GetDlgItem(m_hWnd, IDC_TAB_ACTION);
    ShowWindow(m_hBasicPage, page == 0 ? SW_SHOW : SW_HIDE);
    ShowWindow(m_hActionPage, page == 1 ? SW_SHOW : SW_HIDE);
    HWND shown = page == 0 ? basicTab : actionTab;
    HWND other = page == 0 ? actionTab : basicTab;
    SetWindowLongA(shown, GWL_EXSTYLE, GetWindowLongA(shown, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    SetWindowLongA(other, GWL_EXSTYLE, GetWindowLongA(other, GWL_EXSTYLE) & ~WS_EX_TRANSPARENT);
    // The global action record is no profile's: the list has nothing to choose then.
    EnableWindow(m_hListPage, !(page == 1 && !theApp.m_bPerProfileActions));
    InvalidateRect(basicTab, nullptr, TRUE);
    InvalidateRect(actionTab, nullptr, TRUE);
}

void CMainSheet::EnableApply(bool enable) {
    EnableWindow(GetDlgItem(m_hWnd, IDC_APPLY), enable);
}

bool CMainSheet::Save() {
    ProfileEntry& editor = theApp.m_Editor;
    ProfileEntry* listed = theApp.FindEntry(editor.Profile.Profile.usProfileID);
    if (editor.iFlags != 0) {
        if (listed == nullptr || !SettingsDiffer(editor, *listed, theApp.m_bPerProfileActions)) {
            editor.iFlags = 0;
        } else {
            std::string name = editor.Profile.Name;
            CConfirmDlg confirm(m_hWnd, Format(theApp.String(IDS_CONFIRM_SAVE), name, name));
            if (confirm.DoModal() != IDOK) return false;
        }
    }
    if (theApp.m_hAlarmSheet) {
        SetForegroundWindow(theApp.m_hAlarmSheet);
        return false;
    }
    USHORT id = editor.Profile.Profile.usProfileID;
    if (editor.iFlags != 0) {
        editor.iFlags = 0;
        if (listed != nullptr) {
            if (lstrcmpiA(listed->Profile.Icon, editor.Profile.Icon) != 0 && listed->hIcon) {
                DestroyIcon(listed->hIcon);
                listed->hIcon = HICON();
            }
            HICON icon = listed->hIcon;
            *listed = editor;
            listed->hIcon = icon;
            if (!listed->hIcon)
                listed->hIcon = BuildProfileIcon(theApp.m_hInstance, listed->Profile.Icon, 32);
        }
        AQW_PROFILE seconds = IdleTimesToSeconds(editor);
        if (!theApp.m_Store.WriteProfile(&seconds)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        if (id != theApp.m_usActiveID) {
            if (!theApp.m_Store.SetActiveID(id)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            theApp.m_usActiveID = id;
        }
    } else if (id != theApp.m_usActiveID && (m_iPage == 0 || theApp.m_bPerProfileActions)) {
        if (!theApp.m_Store.SetActiveID(id)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        theApp.m_usActiveID = id;
    }
    if (theApp.m_bGlobalActionModified) {
        theApp.m_bGlobalActionModified = 0;
        if (!theApp.m_Store.WriteAction(&theApp.m_GlobalAction)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    }
    EnableApply(false);
    PostToResident(Registered(AQW_MSG_PROFILE_CHANGE), theApp.m_usActiveID, 0);
    return true;
}

bool CMainSheet::EditorUnchanged() const {
    const ProfileEntry& editor = theApp.m_Editor;
    ProfileEntry* listed = theApp.FindEntry(editor.Profile.Profile.usProfileID);
    return listed == nullptr || !SettingsDiffer(editor, *listed, theApp.m_bPerProfileActions);
}

void CMainSheet::OnOptions() {
    struct Options {
        int perProfile, autochange, limited, tray, trayProfile;
        USHORT ac, dc;
    };
    auto take = [] {
        return Options{theApp.m_bPerProfileActions, theApp.m_bAutochange,
                       theApp.m_bLimitedUsers,      theApp.m_bTrayIcon,
                       theApp.m_bTrayProfileIcon,   theApp.m_usACStandardID,
                       theApp.m_usDCStandardID};
    };
    const Options before = take();
    bool unsaved = !EditorUnchanged();
    if (!theApp.m_bPerProfileActions && theApp.m_bGlobalActionModified) {
        AQW_ACTION stored{};
        if (theApp.m_Store.ReadAction(&stored, 0) &&
            std::memcmp(&stored, &theApp.m_GlobalAction, sizeof stored) != 0)
            unsaved = true;
    }
    DWORD marks =
        IsWindowEnabled(GetDlgItem(m_hWnd, IDC_APPLY)) && unsaved ? OPTIONS_UNAPPLIED_EDITS : 0;
    INT_PTR result = COptionsDlg(m_hWnd, marks).DoModal();
    if (result == -1) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    if (result != IDOK) return;
    const Options after = take();
    ProfileEntry& editor = theApp.m_Editor;
    bool active = editor.Profile.Profile.usProfileID == theApp.m_usActiveID;

    if (!before.perProfile && after.perProfile) {
        // Every profile gets the one action record as its own.
        theApp.m_bGlobalActionModified = 0;
        editor.iFlags &= ~PROFILE_EDITED_ACTION;
        for (auto& entry : theApp.m_Entries) {
            entry->Profile.Profile.Action = theApp.m_GlobalAction;
            AQW_PROFILE seconds = IdleTimesToSeconds(*entry);
            if (!theApp.m_Store.WriteProfile(&seconds)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            if (entry->Profile.Profile.usProfileID == editor.Profile.Profile.usProfileID) {
                editor.Profile.Profile.Action = theApp.m_GlobalAction;
                SendMessageA(m_hActionPage, kUpdateActionSetting, reinterpret_cast<WPARAM>(&editor),
                             0);
            }
        }
        if (m_iPage == 1) EnableWindow(m_hListPage, TRUE);
        if (EditorUnchanged() && active) EnableApply(false);
    } else if (before.perProfile && !after.perProfile) {
        // The edited profile's actions become the one record for all.
        theApp.m_GlobalAction = editor.Profile.Profile.Action;
        if (!theApp.m_Store.WriteAction(&theApp.m_GlobalAction)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        theApp.m_bGlobalActionModified = 0;
        editor.iFlags &= ~PROFILE_EDITED_ACTION;
        SendMessageA(m_hActionPage, kUpdateActionSetting, 0, 0);
        if (m_iPage == 1) EnableWindow(m_hListPage, FALSE);
        if (EditorUnchanged() && active) EnableApply(false);
    }

    CRegistry& store = theApp.m_Store;
    if (after.perProfile != before.perProfile && !store.SetActionSetupMethod(after.perProfile))
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (after.autochange != before.autochange && !store.EnableAutochange(after.autochange))
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (after.limited != before.limited && !store.SetLimitedUserAQWCtrl(after.limited))
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (after.ac != before.ac && !store.SetACStandardID(after.ac)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (after.dc != before.dc && !store.SetDCStandardID(after.dc)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    bool trayChanged = after.tray != before.tray || after.trayProfile != before.trayProfile;
    if (trayChanged && !store.SetTrayIconSetup(after.tray, after.trayProfile))
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (after.perProfile != before.perProfile || after.autochange != before.autochange ||
        after.ac != before.ac || after.dc != before.dc || trayChanged) {
        if (!store.GetActiveID(&theApp.m_usActiveID)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        PostToResident(Registered(AQW_MSG_PROFILE_CHANGE), theApp.m_usActiveID, 0);
    }
}

void CMainSheet::OnPowerStatus(WPARAM source, LPARAM percent) {
    UINT sourceText = 0;
    HICON icon = m_hMainsIcon;
    switch (static_cast<DWORD>(source)) {
        case 0:
            sourceText = IDS_SOURCE_MAINS;
            break;
        case 1:
            sourceText = IDS_SOURCE_BATTERY;
            icon = m_hBatteryIcon;
            break;
        case 0x80000000u:
            sourceText = IDS_NOT_APPLICABLE;
            break;
        case 2:
        case 4: {
            CMessageDlg(m_hWnd, theApp.String(IDS_PEAK_SHIFT)).DoModal();
            EndDialog(m_hWnd, IDCANCEL);
            return;
        }
        default:
            return;
    }
    SetDlgItemTextA(m_hListPage, IDC_STATUS_SOURCE,
                    Format(theApp.String(IDS_SOURCE), theApp.String(sourceText)).c_str());
    SendDlgItemMessageA(m_hListPage, IDC_STATUS_SOURCE_ICON, STM_SETICON, static_cast<WPARAM>(icon),
                        0);
    DWORD charge = static_cast<DWORD>(percent);
    ShowField(m_hListPage, IDC_STATUS_CHARGE_CAPTION, IDC_STATUS_CHARGE, charge != 254);
    if (charge == 255) {
        SetDlgItemTextA(m_hListPage, IDC_STATUS_CHARGE, theApp.String(IDS_NOT_APPLICABLE).c_str());
    } else if (charge != 254) {
        if (charge > 100) {
            AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            charge = 100;
        }
        char text[16];
        std::snprintf(text, sizeof text, "%u%%", static_cast<unsigned>(charge));
        SetDlgItemTextA(m_hListPage, IDC_STATUS_CHARGE, text);
    }
}

void CMainSheet::OnHoldTime(DWORD standby, DWORD hibernate) {
    auto show = [&](DWORD value, bool available, bool days, int caption, int field) {
        if (value == 0xFFFFFFFEu || !available) {
            ShowField(m_hListPage, caption, field, false);
            return;
        }
        ShowField(m_hListPage, caption, field, true);
        std::string text;
        if (value == 0xFFFFFFFFu)
            text = theApp.String(IDS_NOT_APPLICABLE);
        else if (value < 60)
            text = FormatNumber(value > 1 ? IDS_MINUTES : IDS_HOLD_MINUTE_ONE, value);
        else if (!days || value < 1440)
            text = FormatNumber(value / 60 > 1 ? IDS_HOURS : IDS_HOLD_HOUR_ONE, value / 60);
        else
            text = FormatNumber(value / 1440 > 1 ? IDS_DAYS : IDS_HOLD_DAY_ONE, value / 1440);
        SetDlgItemTextA(m_hListPage, field, text.c_str());
    };
    show(standby, theApp.m_SystemInfo.ulStandbyAllowed != 0, false, IDC_STATUS_STANDBY_CAPTION,
         IDC_STATUS_STANDBY);
    show(hibernate, theApp.m_SystemInfo.ulHibernateAllowed != 0, true, IDC_STATUS_HIBERNATE_CAPTION,
         IDC_STATUS_HIBERNATE);
}

void CMainSheet::OnProfileChange() {
    USHORT active = theApp.m_usActiveID;
    if (!theApp.m_Store.GetActiveID(&active)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (active == theApp.m_usActiveID) return;
    theApp.m_usActiveID = active;
    const ProfileEntry& editor = theApp.m_Editor;
    EnableApply(editor.Profile.Profile.usProfileID != active || editor.iFlags != 0 ||
                (!theApp.m_bPerProfileActions && theApp.m_bGlobalActionModified));
}

void CMainSheet::OnNavigate(WPARAM key, LPARAM) {
    auto click = [&](int id) {
        HWND button = GetDlgItem(m_hWnd, id);
        if (IsWindowEnabled(button))
            SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         static_cast<LPARAM>(button));
    };
    switch (key) {
        case 0x00110009:
            click(m_iPage == 0 ? IDC_TAB_ACTION : IDC_TAB_BASIC);
            break;
        case 'A':
            click(IDC_APPLY);
            break;
        case 'N':
            click(IDC_NEW_PROFILE);
            break;
        case 'O':
            click(IDC_OPTIONS);
            break;
        default:
            break;
    }
}

LRESULT CALLBACK CMainSheet::KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code < 0 || code == HC_NOREMOVE || !g_bHookActive || (lParam & 0x80000000) != 0)
        return CallNextHookEx(g_hHook, code, wParam, lParam);
    if (wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        PostMessageA(g_hTarget, WM_APPLET_NAVIGATE, 0x00110009, 0);
        return 1;
    }
    if (wParam < 0x100 && std::strchr("ACDFNOPS", static_cast<int>(wParam)) != nullptr &&
        wParam != 0) {
        PostMessageA(g_hTarget, WM_APPLET_NAVIGATE, wParam, lParam);
        return 1;
    }
    return CallNextHookEx(g_hHook, code, wParam, lParam);
}

void CMainSheet::OnSize() {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    RECT list = ChildRect(m_hWnd, m_hListPage);
    int initialWidth = m_InitialList.right - m_InitialList.left;
    int width = std::max(initialWidth, static_cast<int>(client.right * 10 / 29) - list.left);
    // The pages end above the button row, which keeps its bottom margin.
    RECT row = ChildRect(m_hWnd, GetDlgItem(m_hWnd, IDC_APPLY));
    int rowTop = static_cast<int>(client.bottom) - 10 - 16 - (row.bottom - row.top);
    int bottom = std::max(static_cast<int>(m_InitialList.bottom), rowTop - 8);
    MoveWindow(m_hListPage, list.left, list.top, width, bottom - list.top, TRUE);
    int pagesLeft = list.left + width + 10;
    int tabsBottom = list.top + 38;
    for (HWND page : {m_hBasicPage, m_hActionPage})
        MoveWindow(page, pagesLeft, tabsBottom,
                   std::max(0, static_cast<int>(client.right) - 10 - pagesLeft),
                   std::max(0, bottom - tabsBottom), TRUE);
    HWND basicTab = GetDlgItem(m_hWnd, IDC_TAB_BASIC);
    HWND actionTab = GetDlgItem(m_hWnd, IDC_TAB_ACTION);
    RECT basic = ChildRect(m_hWnd, basicTab);
    RECT action = ChildRect(m_hWnd, actionTab);
    MoveWindow(basicTab, pagesLeft, list.top, basic.right - basic.left, 38, TRUE);
    MoveWindow(actionTab, pagesLeft + (basic.right - basic.left) + 5, list.top,
               action.right - action.left, 38, TRUE);
    // Apply keeps its margins; Cancel and OK follow it; the left pair moves down only.
    RECT apply = ChildRect(m_hWnd, GetDlgItem(m_hWnd, IDC_APPLY));
    int dx = client.right - 30 - apply.right;
    int dy = client.bottom - 10 - apply.bottom - 16;
    for (int id : {IDOK, IDCANCEL, IDC_APPLY, IDC_NEW_PROFILE, IDC_OPTIONS}) {
        HWND button = GetDlgItem(m_hWnd, id);
        RECT r = ChildRect(m_hWnd, button);
        int x = id == IDC_NEW_PROFILE || id == IDC_OPTIONS ? r.left : r.left + dx;
        MoveWindow(button, x, r.top + dy, r.right - r.left, r.bottom - r.top, TRUE);
    }
    if (m_hStatusBar) SendMessageA(m_hStatusBar, WM_SIZE, 0, 0);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CMainSheet::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    HDC memory = CreateCompatibleDC(dc);
    auto blit = [&](HBITMAP bitmap, int x, int width, bool stretch) {
        if (!bitmap) return;
        BITMAP info{};
        GetObjectA(bitmap, sizeof info, &info);
        HGDIOBJ old = SelectObject(memory, bitmap);
        if (stretch)
            StretchBlt(dc, x, 0, width, 28, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        else
            BitBlt(dc, x, 0, info.bmWidth, 28, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
    };
    blit(m_hHeader[1], 0, client.right, true);
    blit(m_hHeader[0], 0, 0, false);
    BITMAP right{};
    if (m_hHeader[2]) GetObjectA(m_hHeader[2], sizeof right, &right);
    blit(m_hHeader[2], client.right - right.bmWidth, 0, false);
    DeleteDC(memory);
    EndPaint(m_hWnd, &ps);
}

void CMainSheet::DrawTab(const DRAWITEMSTRUCT* item) {
    if (item->itemAction != ODA_DRAWENTIRE && item->itemAction != ODA_FOCUS) return;
    bool selected = (item->CtlID == IDC_TAB_BASIC) == (m_iPage == 0);
    RECT rect = item->rcItem;
    HDC dc = item->hDC;
    FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(selected ? COLOR_WINDOW : COLOR_BTNFACE));
    RoundRect(dc, rect.left, rect.top + (selected ? 0 : 3), rect.right, rect.bottom + 12, 12, 12);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    char text[64];
    GetWindowTextA(item->hwndItem, text, sizeof text);
    SetBkMode(dc, TRANSPARENT);
    HICON icon = item->CtlID == IDC_TAB_BASIC ? m_hMainsIcon : m_hBatteryIcon;
    SIZE size{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    int x = (rect.right - rect.left - (20 + size.cx)) / 2;
    int y = (38 - 16) / 2;
    DrawIconEx(dc, x, y, icon, 16, 16, 0, HBRUSH(), DI_NORMAL);
    RECT textRect{x + 20, 0, rect.right, 38};
    DrawTextA(dc, text, -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if ((item->itemState & ODS_FOCUS) != 0) {
        RECT focus{x - 2, y - 2, x + 22 + size.cx, y + 18};
        DrawFocusRect(dc, &focus);
    }
}

INT_PTR CMainSheet::Handle(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    static const UINT pwrStatus = Registered(AQW_MSG_PWR_STATUS);
    static const UINT holdTime = Registered(AQW_MSG_HOLD_TIME);
    static const UINT profileChange = Registered(AQW_MSG_PROFILE_CHANGE);
    if (uMsg == pwrStatus) {
        OnPowerStatus(wParam, lParam);
        return TRUE;
    }
    if (uMsg == holdTime) {
        OnHoldTime(static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
        return TRUE;
    }
    if (uMsg == profileChange) {
        OnProfileChange();
        return TRUE;
    }
    if (uMsg == kModifySetting) {
        EnableApply(wParam != 0);
        SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    if (uMsg == kResetSetting) {
        theApp.FreeEntries();
        theApp.LoadSettings();
        EnableApply(false);
        return TRUE;
    }
    switch (uMsg) {
        case WM_INITDIALOG:
            OnInitDialog();
            return FALSE;
        case WM_APPLET_NAVIGATE:
            OnNavigate(wParam, lParam);
            SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, 1);
            return TRUE;
        case WM_ACTIVATE:
            g_bHookActive = LOWORD(wParam) != WA_INACTIVE;
            return FALSE;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) OnSize();
            return TRUE;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            if (m_MinWindow.cx) info->ptMinTrackSize = {m_MinWindow.cx, m_MinWindow.cy};
            return TRUE;
        }
        case WM_PAINT:
            if (IsIconic(m_hWnd)) return FALSE;
            OnPaint();
            return TRUE;
        case WM_QUERYDRAGICON:
            SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, static_cast<LONG_PTR>(m_hAppIcon));
            return TRUE;
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->CtlID == IDC_TAB_BASIC || item->CtlID == IDC_TAB_ACTION) {
                DrawTab(item);
                return TRUE;
            }
            return FALSE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_TAB_BASIC:
                    if (m_iPage != 0) ShowPage(0);
                    return TRUE;
                case IDC_TAB_ACTION:
                    if (m_iPage != 1) ShowPage(1);
                    return TRUE;
                case IDC_APPLY:
                    Save();
                    return TRUE;
                case IDC_OPTIONS:
                    OnOptions();
                    return TRUE;
                case IDOK:
                    if (!IsWindowEnabled(GetDlgItem(m_hWnd, IDC_APPLY)) || Save())
                        EndDialog(m_hWnd, IDOK);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(m_hWnd, IDCANCEL);
                    return TRUE;
                default:
                    return FALSE;
            }
        case WM_CLOSE:
            EndDialog(m_hWnd, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
    }
}
