// The resident manager's icon in the notification area: its image and tooltip, the
// clicks on it, and the two menus it opens, which it draws itself.
#pragma once

#include <shellapi.h>
#include <windef.h>
#include <winuser.h>

#include <memory>
#include <vector>

#include "APwrReg.h"
#include "Icon.h"

// The icon's callback message and the main window's timers for its clicks.
#define WM_TRAY_CALLBACK 0x8001
#define TIMER_TRAY_LEFT 3
#define TIMER_TRAY_RIGHT 4

class CTrayIcon {
public:
    explicit CTrayIcon(HWND hMainWnd);
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;
    ~CTrayIcon();

    // Adds the icon when the set-up shows one and it is not there yet.
    void Add(DWORD ulPowerSource, USHORT usCharge);
    // The image again, and with bTooltip the tooltip too; only while added.
    void Refresh(DWORD ulPowerSource, USHORT usCharge, BOOL bTooltip);
    void Remove();
    // The shell started again without the icon: it has to be added anew.
    void Forget() { m_bAdded = FALSE; }
    BOOL IsAdded() const { return m_bAdded; }

    // The callback message (wParam the icon's number, lParam the mouse message) and the
    // click timers 3 and 4; the charge is for the refresh a mouse movement makes.
    void OnCallback(LPARAM lParam, DWORD ulPowerSource, USHORT usCharge);
    void OnClickTimer(UINT_PTR nIDEvent);

    // The owner-drawn items of the open menu. DrawItem answers FALSE for what it leaves
    // to the default handling (a focus-only request).
    void MeasureItem(MEASUREITEMSTRUCT* pMeasure);
    BOOL DrawItem(const DRAWITEMSTRUCT* pDraw);

    // The tooltip the icon shows for this power state, cut to 127 characters.
    void BuildTip(DWORD ulPowerSource, USHORT usCharge, char* pszTip, size_t cbTip);

    // The two menus, built as they are shown (tests look at them without tracking).
    HMENU BuildLeftMenu();
    HMENU BuildRightMenu();
    void DestroyMenu();

private:
    struct Entry {
        USHORT usID;
        char Name[AQW_NAME_SIZE];
        std::unique_ptr<CIconPair> icons;
    };

    BOOL Notify(DWORD dwMessage);
    void LoadIcons();
    void DestroyIcons();
    void ChooseImage();
    void ShowMenu(BOOL bLeft);
    void MakeOwnerDrawn(HMENU hMenu, BOOL bLeft);
    void CreateFonts(BOOL bLeft);
    void DestroyFonts();
    const Entry* FindEntry(UINT nID) const;

    void DrawBackground(HDC hDC, const RECT& rc, COLORREF crBack, BOOL bSelected, BOOL bStrip);
    void DrawItemText(HDC hDC, const RECT& rc, int nLeft, HFONT hFont, LPCSTR pszText,
                      COLORREF crText, UINT uFormat);

    HWND m_hMainWnd;
    BOOL m_bAdded = FALSE;
    NOTIFYICONDATAA m_Data{};
    CRegistry m_Registry;

    HICON m_hProgramIcon{};  // 16x16, also every profile's fallback
    HICON m_hCheck{};        // 135
    HICON m_hActions{};      // 136
    HICON m_hBasic{};        // 137
    HICON m_hProfiles{};     // 138
    HICON m_hTitleLeft{};    // 134
    HICON m_hTitleFill{};    // 139
    CIconPair m_ActiveIcon;  // the active profile's, when the set-up shows it

    std::vector<Entry> m_Entries;
    USHORT m_usActive = 0, m_usACStandard = 0, m_usDCStandard = 0;
    HMENU m_hMenu{};
    HFONT m_hMenuFont{};
    HFONT m_hBoldFont{};
    LONG m_lMenuFontHeight = 0, m_lBoldFontHeight = 0;
    HBRUSH m_hFrameBrush{};
    int m_nMenuWidth = 0, m_nMenuHeight = 0;

    BOOL m_bLeftPending = FALSE;
    BOOL m_bRightPending = FALSE;
};
