/*
 * Keeps a copy of the profile list while the popup is up and turns key messages into a choice.
 * OnKey is the entry: the profile key first runs Show, which fills the entries and picks the
 * starting slot, and after that Advance; another key ends in HideAndApply, which posts the chosen
 * ID to the main window and drops the list. Refresh puts icons and name into the controls and
 * invalidates the window, and OnPaint draws the frame from the same selection. Create must come
 * first, because Show does nothing before it.
 */
#include "HotKeyDlg.h"

#include <libloaderapi.h>
#include <shlobj.h>
#include <wingdi.h>

#include <cstdlib>
#include <cstring>

#include "AQWMessages.h"
#include "AQWTrace.h"
#include "Icon.h"
#include "resource.h"

namespace {

constexpr int kMaxSlots = 5;
constexpr int kFirstIcon = 1000;
constexpr int kNameEdit = 1005;
constexpr COLORREF kSelection = 0x880000;  // dark blue
constexpr COLORREF kShadow = 0x808080;
constexpr COLORREF kLight = 0xFFFFFF;

// One outline: from the bottom-left corner up and across the top in the first colour,
// across the bottom and up the right side to below the top-right corner in the second.
void Outline(HDC hDC, const RECT& r, COLORREF first, COLORREF second) {
    HPEN one = CreatePen(PS_SOLID, 1, first);
    HPEN two = CreatePen(PS_SOLID, 1, second);
    HGDIOBJ old = SelectObject(hDC, one);
    MoveToEx(hDC, r.left, r.bottom - 1, nullptr);
    LineTo(hDC, r.left, r.top);
    LineTo(hDC, r.right - 1, r.top);
    SelectObject(hDC, two);
    MoveToEx(hDC, r.left, r.bottom - 1, nullptr);
    LineTo(hDC, r.right - 1, r.bottom - 1);
    LineTo(hDC, r.right - 1, r.top);
    // The old pen goes back first, because a pen still selected into a device context must not be
    // deleted.
    SelectObject(hDC, old);
    DeleteObject(one);
    DeleteObject(two);
}

void Grow(RECT* r, int by) {
    r->left -= by;
    r->top -= by;
    r->right += by;
    r->bottom += by;
}

HWND FindUtility() {
    return FindWindowA("AHotkey", "AHotkey Window");
}

}  // namespace

// Near either end of the list the slot follows the index; in between the selection sits in the
// middle slot. With 7 profiles in 5 slots, indexes 0 and 1 give slots 0 and 1, indexes 2 to 4 give
// slot 2, and 5 and 6 give 5 + 5 - 7 = 3 and 4.
int CHotKeyDlg::SlotOf(int index, int count, int slots) {
    if (count <= slots) return index;
    int half = slots / 2;
    if (index < half) return index;
    if (index > count - half - 1) return slots + index - count;
    return half;
}

BOOL CHotKeyDlg::Create(HWND hMainWnd) {
    if (m_bCreated) return TRUE;
    m_hMainWnd = hMainWnd;
    m_nProfileChange = RegisterWindowMessageA(AQW_MSG_PROFILE_CHANGE);
    // The utility need not be running; without its window the popup still counts as created.
    if (HWND utility = FindUtility())
        if (!::PostMessageA(utility, WM_USER, m_hMainWnd.value, 0)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    m_bCreated = TRUE;
    return TRUE;
}

// The dialog's window is made when it first shows: laying out a dialog loads the fonts
// and the drawing, which a resident program that may never show it should not carry.
BOOL CHotKeyDlg::MakeWindow() {
    if (m_hWnd) return TRUE;
    m_hWnd = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_HOTKEY), m_hMainWnd,
                                &CHotKeyDlg::DialogProc, reinterpret_cast<LPARAM>(this));
    if (!m_hWnd) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    return m_hWnd != HWND();
}

void CHotKeyDlg::Destroy() {
    // The flag makes a second call, such as the destructor's after an explicit one, do nothing.
    if (!m_bCreated) return;
    m_bCreated = FALSE;
    if (HWND utility = FindUtility())
        if (!::PostMessageA(utility, WM_USER + 1, m_hMainWnd.value, 0))
            AQW_TRACE(AQW_TRACE_LEVEL_OS);
    // The window goes before the icons and the font, which its controls still use.
    if (m_hWnd && !DestroyWindow(m_hWnd)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    m_hWnd = HWND();
    ClearEntries();
    m_bVisible = FALSE;
    if (m_hBoldFont) DeleteObject(m_hBoldFont);
    m_hBoldFont = HFONT();
    if (m_hDefaultIcon) DestroyIcon(m_hDefaultIcon);
    m_hDefaultIcon = HICON();
}

INT_PTR CALLBACK CHotKeyDlg::DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer, so earlier messages must not use it.
    auto* self = reinterpret_cast<CHotKeyDlg*>(GetWindowLongPtrA(hDlg, DWLP_USER));
    switch (msg) {
        case WM_INITDIALOG:
            SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
            self = reinterpret_cast<CHotKeyDlg*>(lParam);
            // Set here because CreateDialogParamA has not returned yet, while OnInitDialog already
            // needs the handle.
            self->m_hWnd = hDlg;
            self->OnInitDialog();
            return FALSE;  // no focus for anybody
        case WM_PAINT:
            if (self) self->OnPaint();
            return TRUE;
        default:
            return FALSE;
    }
}

void CHotKeyDlg::OnInitDialog() {
    m_hDefaultIcon =
        static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME),
                                      IMAGE_ICON, 64, 64, LR_DEFAULTCOLOR));
    if (!m_hDefaultIcon) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    HWND edit = GetDlgItem(m_hWnd, kNameEdit);
    HFONT font = HFONT(static_cast<uint32_t>(::SendMessageA(edit, WM_GETFONT, 0, 0)));
    LOGFONTA logFont{};
    if (font && GetObjectA(font, sizeof logFont, &logFont)) {
        logFont.lfWeight = FW_BOLD;
        m_hBoldFont = CreateFontIndirectA(&logFont);
        // The control does not take ownership of the font; Destroy deletes it.
        if (m_hBoldFont) ::SendMessageA(edit, WM_SETFONT, m_hBoldFont.value, FALSE);
    } else {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
    }
}

void CHotKeyDlg::OnKey(WPARAM wParam) {
    // Only the low byte counts here: 60 goes on, 188 is ignored.
    if ((wParam & 0xFF) >= 0x80) return;  // a key let go
    if (wParam == HOTKEY_PROFILE) {
        if (m_bVisible)
            Advance();
        else
            Show();
        return;
    }
    // With the popup hidden this has no effect, since HideAndApply returns at once.
    HideAndApply();
}

void CHotKeyDlg::ClearEntries() {
    for (Entry& entry : m_Entries)
        if (entry.hIcon) DestroyIcon(entry.hIcon);
    m_Entries.clear();
}

void CHotKeyDlg::Show() {
    if (!m_bCreated) return;
    // Nothing to choose from: no popup, and nothing is switched.
    if (m_Registry.GetProfileCount() == 0) return;
    if (!MakeWindow()) return;
    // The controls give up their icons before ClearEntries destroys them, and slots beyond a
    // shorter list stay empty.
    for (int i = 0; i < kMaxSlots; ++i)
        ::SendDlgItemMessageA(m_hWnd, kFirstIcon + i, STM_SETICON, 0, 0);
    ClearEntries();
    AQW_PROFILE profile{};
    for (int index = 0; m_Registry.EnumProfile(&index, &profile); ++index) {
        Entry entry{};
        entry.usID = profile.Profile.usProfileID;
        std::memcpy(entry.Name, profile.Name, AQW_NAME_SIZE);
        // SplitIconReference scans for the end of the string, so the stored text must be
        // terminated whatever it holds.
        profile.Icon[sizeof profile.Icon - 1] = '\0';
        char file[MAX_PATH];
        int iconIndex = 0;
        if (SplitIconReference(profile.Icon, file, sizeof file, &iconIndex)) {
            HICON large{}, small{};
            // The low word asks for a 64-pixel large icon, the high word for a 16-pixel small one.
            // On another result hIcon stays null and Refresh shows the default icon.
            if (SHDefExtractIconA(file, iconIndex, 0, &large, &small, MAKELONG(64, 16)) == S_OK) {
                entry.hIcon = large;
                if (small) DestroyIcon(small);
            }
        }
        m_Entries.push_back(entry);
    }
    // Nothing to choose from: no popup, and nothing is switched.
    if (m_Entries.empty()) return;
    int count = static_cast<int>(m_Entries.size());
    m_nSlots = count < kMaxSlots ? count : kMaxSlots;
    USHORT usActive = 0;
    if (!m_Registry.GetActiveID(&usActive)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    // Stays at the first profile when the active ID is not in the list.
    m_nSelected = 0;
    for (int i = 0; i < count; ++i)
        if (m_Entries[i].usID == usActive) m_nSelected = i;
    m_nSelectedSlot = SlotOf(m_nSelected, count, m_nSlots);

    RECT desktop{}, client{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    GetClientRect(m_hWnd, &client);
    int left = desktop.right / 2 - client.right / 2;
    int top = desktop.bottom / 2 - client.bottom / 2;
    if (!SetWindowPos(m_hWnd, HWND_TOPMOST, left, top, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE))
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
    // Must precede Refresh, which returns early while the popup counts as hidden.
    m_bVisible = TRUE;
    Refresh();
    ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

// The frame moves right until the last slot, then the icons shift under it. With 7 profiles in 5
// slots, index 4 in slot 4 becomes index 5, still in slot 4, so the first icon shown is entry 1.
// After index 6 both return to 0.
void CHotKeyDlg::Advance() {
    ++m_nSelected;
    ++m_nSelectedSlot;
    if (m_nSelected < static_cast<int>(m_Entries.size())) {
        if (m_nSelectedSlot > m_nSlots - 1) m_nSelectedSlot = m_nSlots - 1;
    } else {
        m_nSelected = 0;
        m_nSelectedSlot = 0;
    }
    Refresh();
}

void CHotKeyDlg::HideAndApply() {
    if (!m_bVisible) return;
    m_bVisible = FALSE;
    ShowWindow(m_hWnd, SW_HIDE);
    // Copied before ClearEntries empties the list it comes from.
    USHORT usID = m_Entries[m_nSelected].usID;
    ClearEntries();
    if (!::PostMessageA(m_hMainWnd, m_nProfileChange, usID, 0)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
}

// The icons of the slots and the name, then the frames drawn again.
void CHotKeyDlg::Refresh() {
    if (!m_bVisible) return;
    for (int i = 0; i < m_nSlots; ++i) {
        // The selection less its slot is the first entry shown; SlotOf and Advance keep that
        // window of m_nSlots entries inside the list.
        const Entry& entry = m_Entries[m_nSelected - m_nSelectedSlot + i];
        HICON icon = entry.hIcon ? entry.hIcon : m_hDefaultIcon;
        ::SendDlgItemMessageA(m_hWnd, kFirstIcon + i, STM_SETICON, icon.value, 0);
    }
    if (!SetDlgItemTextA(m_hWnd, kNameEdit, m_Entries[m_nSelected].Name))
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
    if (!InvalidateRect(m_hWnd, nullptr, TRUE)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
}

void CHotKeyDlg::OnPaint() {
    PAINTSTRUCT ps;
    HDC hDC = BeginPaint(m_hWnd, &ps);
    if (m_bVisible) {
        HWND slot = GetDlgItem(m_hWnd, kFirstIcon + m_nSelectedSlot);
        RECT r{};
        GetWindowRect(slot, &r);
        // The rectangle is converted from screen to client coordinates as two points.
        MapWindowPoints(HWND(), m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        // Three nested outlines, 6, 5 and 4 pixels outside the slot, make one thick frame.
        Grow(&r, 6);
        for (int i = 0; i < 3; ++i) {
            Outline(hDC, r, kSelection, kSelection);
            Grow(&r, -1);
        }
        RECT client{};
        GetClientRect(m_hWnd, &client);
        Grow(&client, -3);
        Outline(hDC, client, kShadow, kLight);
    }
    EndPaint(m_hWnd, &ps);
}
