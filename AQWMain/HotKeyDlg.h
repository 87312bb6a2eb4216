// The hot-key profile switcher: a borderless popup in the middle of the screen with up to
// five profile icons and the selected profile's name. The maker's hot-key utility sends
// its keys to the main window (message 0x1401); the profile key shows the popup and moves
// the selection, any other key hides it and makes the selected profile active. The popup
// never takes the keyboard focus from the program in front.
#pragma once

#include <windef.h>
#include <winuser.h>

#include <vector>

#include "APwrReg.h"

// The hot-key utility's key message at the main window (wParam the key's code), and the
// code of the profile key.
#define WM_HOTKEY_UTILITY 0x1401
#define HOTKEY_PROFILE 60

class CHotKeyDlg {
public:
    CHotKeyDlg() = default;
    CHotKeyDlg(const CHotKeyDlg&) = delete;
    CHotKeyDlg& operator=(const CHotKeyDlg&) = delete;
    ~CHotKeyDlg() { Destroy(); }

    // Registers with the hot-key utility; dialog 131 (owned by the main window) is made
    // hidden when it first shows.
    BOOL Create(HWND hMainWnd);
    void Destroy();
    HWND GetSafeHwnd() const { return m_hWnd; }

    void OnKey(WPARAM wParam);
    BOOL IsShown() const { return m_bVisible; }
    // The slot of the selection, for `index` of `count` profiles in `slots` slots.
    static int SlotOf(int index, int count, int slots);

private:
    struct Entry {
        USHORT usID;
        char Name[AQW_NAME_SIZE + 1];
        HICON hIcon;
    };

    static INT_PTR CALLBACK DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
    BOOL MakeWindow();
    void OnInitDialog();
    void OnPaint();
    void Show();
    void Advance();
    void HideAndApply();
    void Refresh();
    void ClearEntries();

    BOOL m_bCreated = FALSE;
    HWND m_hWnd{};
    HWND m_hMainWnd{};
    UINT m_nProfileChange = 0;
    HICON m_hDefaultIcon{};
    BOOL m_bVisible = FALSE;
    std::vector<Entry> m_Entries;
    int m_nSlots = 0;
    int m_nSelected = 0;
    int m_nSelectedSlot = 0;
    HFONT m_hBoldFont{};
    CRegistry m_Registry;
};
