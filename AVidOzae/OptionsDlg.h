// The setup options (template 184): the store-level options the application object
// holds. The dialog writes nothing; on OK it puts its values into the application object
// and the main dialog writes what changed.
#pragma once

#include <wintypes.h>
#include <winuser.h>

inline constexpr DWORD OPTIONS_UNAPPLIED_EDITS = 0x1000;  // set by the main dialog
inline constexpr DWORD OPTIONS_TOUCHED = 0x10000;         // set when the user touches one

class COptionsDlg {
public:
    COptionsDlg(HWND hOwner, DWORD dwMarks) : m_hOwner(hOwner), m_dwMarks(dwMarks) {}
    INT_PTR DoModal();

private:
    static INT_PTR CALLBACK DialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void Fill();
    void OnOK();
    bool Checked(int id) const;

    HWND m_hOwner;
    HWND m_hWnd{};
    DWORD m_dwMarks;
    bool m_bLimitedShown = true;
    bool m_bAutoShown = true;
};
