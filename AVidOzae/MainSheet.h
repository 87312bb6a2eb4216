// The main dialog of the applet (template 102): the profile list page on the left, the
// basic and action settings pages on the right behind two tab buttons, Apply/OK/Cancel
// with the save step, and the power status the resident manager posts.
#pragma once

#include <wintypes.h>
#include <winuser.h>

// Posted by the pages and the main dialog to move the focus or act on a letter.
#define WM_APPLET_NAVIGATE (WM_APP + 1)

class CMainSheet {
public:
    CMainSheet(HWND hOwner, int startPage);
    ~CMainSheet();
    INT_PTR DoModal();

    // The save step of Apply and OK; false when the user or an open alarm sheet refused.
    bool Save();

private:
    static INT_PTR CALLBACK DialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void ShowPage(int page);
    void OnPowerStatus(WPARAM source, LPARAM percent);
    void OnHoldTime(DWORD standby, DWORD hibernate);
    void OnProfileChange();
    void OnNavigate(WPARAM key, LPARAM code);
    void OnSize();
    void OnPaint();
    void DrawTab(const DRAWITEMSTRUCT* item);
    void OnOptions();
    bool EditorUnchanged() const;
    void EnableApply(bool enable);
    void PostToResident(UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hOwner;
    HWND m_hWnd{};
    int m_iPage;
    HWND m_hListPage{};
    HWND m_hBasicPage{};
    HWND m_hActionPage{};
    HWND m_hStatusBar{};
    HICON m_hMainsIcon{};
    HICON m_hBatteryIcon{};
    HICON m_hAppIcon{};
    HBITMAP m_hHeader[3]{};
    HFONT m_hTabFont{};
    SIZE m_MinWindow{};
    RECT m_InitialList{};
    bool m_bActive = false;
};
