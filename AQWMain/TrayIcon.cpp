// The tray icon and its menus. Every failing call is traced and the work goes on with
// what is there; a profile without a usable icon shows the program's.
#include "TrayIcon.h"

#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <synchapi.h>
#include <winerror.h>
#include <wingdi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "AQWMainCtl.h"
#include "AQWTrace.h"
#include "HibernationSpace.h"
#include "resource.h"

namespace {

// The shell knows the icon by this number together with the window, so add, modify and delete must
// all send the same pair; m_Data carries it for them.
constexpr UINT kIconID = 1;
// Notify makes one first try and up to ten repeats with a second's pause before each, so a shell
// that keeps timing out holds the calling thread for at least ten seconds.
constexpr int kNotifyRetries = 10;
constexpr DWORD kNotifyRetryMs = 1000;

// The drawing table.
constexpr COLORREF kTitleText = RGB(173, 173, 173);
constexpr COLORREF kBasicBack = RGB(106, 175, 173);
constexpr COLORREF kActionsBack = RGB(118, 156, 208);
constexpr COLORREF kHeaderBack = RGB(181, 181, 181);
constexpr COLORREF kStrip = RGB(181, 181, 181);
constexpr COLORREF kSelectedBack = RGB(255, 193, 79);
constexpr COLORREF kFrame = RGB(180, 119, 0);
constexpr COLORREF kSeparatorLine = RGB(150, 150, 180);
constexpr COLORREF kSeparatorFill = RGB(80, 80, 100);
// The strip holds the check mark: 9 pixels free, 7 of mark, 9 free. Icons start at 32 and profile
// names at 50, so a change here also moves those offsets in DrawItem.
constexpr int kStripWidth = 25;
// Equal to the height of the menu pictures, which are loaded 21 pixels high and drawn without
// vertical scaling.
constexpr int kItemHeight = 21;

HINSTANCE Resources() {
    return GetModuleHandleA(nullptr);
}

// Loaded without LR_SHARED, so the caller owns the icon and must destroy it. A failure gives null,
// which the drawing code tests for before it uses a picture.
HICON LoadPicture(UINT nID, int cx, int cy) {
    HICON icon = static_cast<HICON>(
        LoadImageA(Resources(), MAKEINTRESOURCEA(nID), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
    if (!icon) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    return icon;
}

// The handle is cleared after the attempt, which makes a second call on the same member do
// nothing.
void Destroy(HICON* icon) {
    if (*icon && !DestroyIcon(*icon)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    *icon = HICON();
}

// The font must not be selected into a device context at this point; DrawItemText puts the old
// font back for that reason.
void Destroy(HFONT* font) {
    if (*font && !DeleteObject(*font)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    *font = HFONT();
}

// A string of the program's table; empty when it is missing.
void LoadText(UINT nID, char* text, int size) {
    if (LoadStringA(Resources(), nID, text, size) == 0) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        text[0] = '\0';
    }
}

bool IsSeparator(UINT nID) {
    return nID == ID_TRAY_SEPARATOR_LEFT || nID == ID_TRAY_SEPARATOR_RIGHT;
}

}  // namespace

CTrayIcon::CTrayIcon(HWND hMainWnd) : m_hMainWnd(hMainWnd) {}

// Remove does nothing when no icon was added, so menu and icons are released here as well. After a
// full Remove both calls find only cleared handles.
CTrayIcon::~CTrayIcon() {
    Remove();
    DestroyMenu();
    DestroyIcons();
}

// ---- The icon in the notification area ----

BOOL CTrayIcon::Notify(DWORD dwMessage) {
    // A busy shell answers with a time-out; an add it timed out on may have been made
    // after all, which a modify then finds.
    for (int retry = 0;; ++retry) {
        // Cleared first because the error code is read after a failure: a time-out left by an
        // earlier call would otherwise cause needless waiting.
        SetLastError(ERROR_SUCCESS);
        if (Shell_NotifyIconA(dwMessage, &m_Data)) return TRUE;
        // Only a time-out is worth repeating. The counter runs from 0 to 10, so the eleventh
        // failed try gives up.
        if (GetLastError() != ERROR_TIMEOUT || retry == kNotifyRetries) {
            AQW_TRACE(AQW_TRACE_LEVEL_OS);
            return FALSE;
        }
        Sleep(kNotifyRetryMs);
        // If the timed-out add did go through, adding again would fail as a duplicate. A modify
        // that succeeds proves that the icon exists and already carries the current data.
        if (dwMessage == NIM_ADD && Shell_NotifyIconA(NIM_MODIFY, &m_Data)) return TRUE;
    }
}

// The old set is released first, so loading again leaks nothing. The sizes are those DrawItem
// draws with; the title fill is the one picture it stretches.
void CTrayIcon::LoadIcons() {
    DestroyIcons();
    m_hProgramIcon = LoadPicture(IDR_MAINFRAME, 16, 16);
    m_hCheck = LoadPicture(IDI_CHECK, 7, 7);
    m_hActions = LoadPicture(IDI_ACTIONS, 81, 21);
    m_hBasic = LoadPicture(IDI_BASIC, 81, 21);
    m_hProfiles = LoadPicture(IDI_PROFILES, 81, 21);
    m_hTitleLeft = LoadPicture(IDI_TITLE_LEFT, 131, 21);
    m_hTitleFill = LoadPicture(IDI_TITLE_FILL, 101, 21);
}

// After this m_Data.hIcon may name a destroyed icon. Remove therefore tells the shell first, and
// Add chooses a new image before its next message.
void CTrayIcon::DestroyIcons() {
    for (HICON* icon : {&m_hProgramIcon, &m_hCheck, &m_hActions, &m_hBasic, &m_hProfiles,
                        &m_hTitleLeft, &m_hTitleFill})
        Destroy(icon);
    m_ActiveIcon.Destroy();
}

// The active profile's small icon when the set-up asks for it, else the program's.
void CTrayIcon::ChooseImage() {
    int bShow = 0, bProfileIcon = 0;
    if (!m_Registry.GetTrayIconSetup(&bShow, &bProfileIcon)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    // The program's icon is put in before the previous profile icon is destroyed, so every early
    // return below leaves m_Data with a usable handle or null.
    m_Data.hIcon = m_hProgramIcon;
    m_ActiveIcon.Destroy();
    if (!bProfileIcon) return;
    USHORT usActive = 0;
    AQW_PROFILE profile{};
    if (!m_Registry.GetActiveID(&usActive) || !m_Registry.ReadProfile(usActive, &profile)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return;
    }
    // Ends the text even when the stored field is filled to its last byte.
    profile.Icon[sizeof profile.Icon - 1] = '\0';
    // The handle still belongs to m_ActiveIcon, which must keep it for as long as m_Data refers to
    // it; the next call replaces both.
    if (m_ActiveIcon.Load(profile.Icon) && m_ActiveIcon.GetSmall())
        m_Data.hIcon = m_ActiveIcon.GetSmall();
}

// Puts source, charge and active profile name into a format from the string table. Sources other
// than 0 and 1, such as 255, get the unknown text, and an unreadable profile leaves the name
// empty. cbTip must be at least 1.
void CTrayIcon::BuildTip(DWORD ulPowerSource, USHORT usCharge, char* pszTip, size_t cbTip) {
    char source[128], format[256], charge[128];
    UINT sourceID = ulPowerSource == 0   ? IDS_SOURCE_BATTERY
                    : ulPowerSource == 1 ? IDS_SOURCE_MAINS
                                         : IDS_SOURCE_UNKNOWN;
    LoadText(sourceID, source, sizeof source);
    // One byte longer than the stored name and zeroed, so a name that fills its whole field is
    // still terminated.
    char name[AQW_NAME_SIZE + 1] = {};
    USHORT usActive = 0;
    AQW_PROFILE profile{};
    if (m_Registry.GetActiveID(&usActive) && m_Registry.ReadProfile(usActive, &profile))
        std::memcpy(name, profile.Name, AQW_NAME_SIZE);
    else
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    char tip[512];
    // 254 means no battery, so this format takes only source and name. The other takes source,
    // charge and name, where a charge of 80 reads "80%" and 255 becomes a text. Translated formats
    // must keep the number and order of these strings.
    if (usCharge == 254) {
        LoadText(IDS_TIP_NO_BATTERY, format, sizeof format);
        std::snprintf(tip, sizeof tip, format, source, name);
    } else {
        if (usCharge == 255)
            LoadText(IDS_CHARGE_UNKNOWN, charge, sizeof charge);
        else
            std::snprintf(charge, sizeof charge, "%d%%", usCharge);
        LoadText(IDS_TIP, format, sizeof format);
        std::snprintf(tip, sizeof tip, format, source, charge, name);
    }
    // The notification area holds 127 characters and the terminator.
    size_t most = cbTip - 1 < 127 ? cbTip - 1 : 127;
    // With a 128-byte field, a tip of 150 characters is cut to 127 and ended at index 127; one of
    // 40 is copied whole and ended at index 40.
    std::memcpy(pszTip, tip, std::min(most, std::strlen(tip)));
    most = std::min(most, std::strlen(tip));
    pszTip[most] = '\0';
}

// Does nothing when the set-up hides the icon or when it was added before. The icons must be
// loaded and m_Data cleared before ChooseImage, which takes the program icon from the first and
// writes its choice into the second.
void CTrayIcon::Add(DWORD ulPowerSource, USHORT usCharge) {
    int bShow = 0, bProfileIcon = 0;
    if (!m_Registry.GetTrayIconSetup(&bShow, &bProfileIcon)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!bShow || m_bAdded) return;
    LoadIcons();
    m_Data = NOTIFYICONDATAA{};
    // The shell judges the structure by this size; the version 2 size leaves out members that
    // older shells do not accept.
    m_Data.cbSize = NOTIFYICONDATAA_V2_SIZE;
    m_Data.hWnd = m_hMainWnd;
    m_Data.uID = kIconID;
    m_Data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_Data.uCallbackMessage = WM_TRAY_CALLBACK;
    ChooseImage();
    BuildTip(ulPowerSource, usCharge, m_Data.szTip, sizeof m_Data.szTip);
    Notify(NIM_ADD);
    m_bAdded = TRUE;
}

// Without bTooltip the two power values go unused and the tip built earlier is sent again, since
// m_Data still holds it and its flag.
void CTrayIcon::Refresh(DWORD ulPowerSource, USHORT usCharge, BOOL bTooltip) {
    if (!m_bAdded) return;
    ChooseImage();
    if (bTooltip) BuildTip(ulPowerSource, usCharge, m_Data.szTip, sizeof m_Data.szTip);
    Notify(NIM_MODIFY);
}

void CTrayIcon::Remove() {
    if (!m_bAdded) return;
    // The shell lets go of the icon before its handle is destroyed below.
    Notify(NIM_DELETE);
    DestroyMenu();
    DestroyIcons();
    m_bAdded = FALSE;
}

// ---- Clicks ----

void CTrayIcon::OnCallback(LPARAM lParam, DWORD ulPowerSource, USHORT usCharge) {
    // The callback's lParam is the mouse message itself.
    switch (static_cast<UINT>(lParam)) {
        // A press does not open the menu yet, as it may be the first half of a double click. With
        // a double-click time of 500 ms the menu comes 500 ms after the press, through
        // OnClickTimer. Pressing one button cancels a wait begun by the other.
        case WM_LBUTTONDOWN:
            KillTimer(m_hMainWnd, TIMER_TRAY_RIGHT);
            m_bRightPending = FALSE;
            m_bLeftPending = TRUE;
            if (!SetTimer(m_hMainWnd, TIMER_TRAY_LEFT, GetDoubleClickTime(), nullptr))
                AQW_TRACE(AQW_TRACE_LEVEL_OS);
            break;
        case WM_RBUTTONDOWN:
            KillTimer(m_hMainWnd, TIMER_TRAY_LEFT);
            m_bLeftPending = FALSE;
            m_bRightPending = TRUE;
            if (!SetTimer(m_hMainWnd, TIMER_TRAY_RIGHT, GetDoubleClickTime(), nullptr))
                AQW_TRACE(AQW_TRACE_LEVEL_OS);
            break;
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
            // The second press of a double click arrives as this message, so the timer started by
            // the first press is still running.
            KillTimer(m_hMainWnd, TIMER_TRAY_LEFT);
            KillTimer(m_hMainWnd, TIMER_TRAY_RIGHT);
            // KillTimer does not take back a WM_TIMER already in the queue. With the flags
            // cleared, OnClickTimer ignores such a late message.
            m_bLeftPending = FALSE;
            m_bRightPending = FALSE;
            // A double click opens the applet, as its basic settings command does.
            if (lParam == WM_LBUTTONDBLCLK)
                ::PostMessageA(m_hMainWnd, WM_COMMAND, ID_TRAY_BASIC, 0);
            break;
        case WM_MOUSEMOVE:
            Refresh(ulPowerSource, usCharge, FALSE);
            break;
        default:
            break;
    }
}

// The main window must pass both tray timers here. Timers repeat, and ShowMenu returns only when
// the menu closes, so the timer is stopped and the flag cleared before the menu opens.
void CTrayIcon::OnClickTimer(UINT_PTR nIDEvent) {
    KillTimer(m_hMainWnd, nIDEvent);
    if (nIDEvent == TIMER_TRAY_LEFT && m_bLeftPending) {
        m_bLeftPending = FALSE;
        ShowMenu(TRUE);
    } else if (nIDEvent == TIMER_TRAY_RIGHT && m_bRightPending) {
        m_bRightPending = FALSE;
        ShowMenu(FALSE);
    }
}

// ---- The menus ----

void CTrayIcon::ShowMenu(BOOL bLeft) {
    // TrackPopupMenu dispatches messages while the menu is open, so another click can lead back
    // here. Building a menu then would destroy the one on screen.
    if (m_hMenu) return;
    HMENU popup = bLeft ? BuildLeftMenu() : BuildRightMenu();
    if (!popup) return;
    // A popup of a window that is not in the foreground would stay open when the user clicks
    // elsewhere.
    if (!SetForegroundWindow(m_hMainWnd)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    POINT pt{};
    if (!GetCursorPos(&pt)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    // Returns once the menu has closed. Until then the main window receives the measure and draw
    // messages, so entries, fonts and brush must live that long. The choice reaches the same
    // window as WM_COMMAND, because no TPM_RETURNCMD is given.
    if (!TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hMainWnd,
                        nullptr) &&
        GetLastError() != ERROR_POPUP_ALREADY_ACTIVE && GetLastError() != 0)
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
    // So that the menu closes when the user clicks elsewhere next time.
    ::PostMessageA(m_hMainWnd, WM_NULL, 0, 0);
    DestroyMenu();
}

// Releases everything that a build method made. Destroying the loaded menu also destroys the popup
// inside it, and clearing the entries frees their icon pairs. It may be called at any time when no
// menu is open, also twice.
void CTrayIcon::DestroyMenu() {
    if (m_hMenu && !::DestroyMenu(m_hMenu)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    m_hMenu = HMENU();
    m_Entries.clear();
    DestroyFonts();
    if (m_hFrameBrush && !DeleteObject(m_hFrameBrush)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    m_hFrameBrush = HBRUSH();
}

// When the metrics cannot be read both fonts stay null, and DrawItemText then uses the font
// already in the device context.
void CTrayIcon::CreateFonts(BOOL bLeft) {
    DestroyFonts();
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return;
    }
    m_nMenuWidth = metrics.iMenuWidth;
    m_nMenuHeight = metrics.iMenuHeight;
    LOGFONTA font = metrics.lfMenuFont;
    m_lMenuFontHeight = font.lfHeight;
    m_hMenuFont = CreateFontIndirectA(&font);
    // Changed only after the plain font was made from the same structure. For a menu font height
    // of -12 the bold one becomes -14 in the left menu and stays -12 in the right.
    font.lfWeight = FW_BOLD;
    // The left menu's bold text is larger by two (the height is negative).
    if (bLeft) font.lfHeight -= 2;
    m_lBoldFontHeight = font.lfHeight;
    m_hBoldFont = CreateFontIndirectA(&font);
    if (!m_hMenuFont || !m_hBoldFont) AQW_TRACE(AQW_TRACE_LEVEL_OS);
}

void CTrayIcon::DestroyFonts() {
    Destroy(&m_hMenuFont);
    Destroy(&m_hBoldFont);
}

// Every item owner-drawn; the title, the header and the separators never selectable.
void CTrayIcon::MakeOwnerDrawn(HMENU hMenu, BOOL bLeft) {
    // Works by position through the popup and, by calling itself, through its submenus. It must
    // run after the last item is added or deleted, as later items would not be owner-drawn.
    int count = GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STATE;
        if (!GetMenuItemInfoA(hMenu, static_cast<UINT>(i), TRUE, &info)) {
            AQW_TRACE(AQW_TRACE_LEVEL_OS);
            continue;
        }
        UINT id = info.wID;
        // Narrowed so that the write below touches type and data only; the state is written back
        // just for the active profile.
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        info.fType |= MFT_OWNERDRAW;
        info.dwItemData = id;
        if (info.hSubMenu) {
            // An item that opens a submenu is marked by this value, by which MeasureItem and
            // DrawItem recognise it before they look at its number.
            info.dwItemData = IDS_HIBERNATION;
            MakeOwnerDrawn(info.hSubMenu, bLeft);
        } else if (IsSeparator(id) || id == ID_TRAY_TITLE || id == ID_TRAY_PROFILES) {
            info.fType |= MFT_SEPARATOR;
        } else if (bLeft && id == m_usActive && FindEntry(id)) {
            info.fMask |= MIIM_STATE;
            info.fState |= MFS_CHECKED;
        }
        if (!SetMenuItemInfoA(hMenu, static_cast<UINT>(i), TRUE, &info))
            AQW_TRACE(AQW_TRACE_LEVEL_OS);
    }
}

// Loads the fixed commands from the resource and appends one row for each stored profile. The
// popup returned belongs to m_hMenu and must not be destroyed by the caller; null means that
// everything was released again.
HMENU CTrayIcon::BuildLeftMenu() {
    DestroyMenu();
    m_hMenu = LoadMenuA(Resources(), MAKEINTRESOURCEA(IDR_TRAY_LEFT));
    // The resource is a menu bar, whose first submenu is the popup that can be tracked.
    HMENU popup = m_hMenu ? GetSubMenu(m_hMenu, 0) : HMENU();
    if (!popup) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        DestroyMenu();
        return HMENU();
    }
    AQW_PROFILE profile{};
    for (int index = 0; m_Registry.EnumProfile(&index, &profile); ++index) {
        Entry entry{};
        entry.usID = profile.Profile.usProfileID;
        std::memcpy(entry.Name, profile.Name, AQW_NAME_SIZE);
        entry.icons = std::make_unique<CIconPair>();
        profile.Icon[sizeof profile.Icon - 1] = '\0';
        entry.icons->Load(profile.Icon);
        // Moved, because an entry owns its icon pair through a unique_ptr and cannot be copied.
        m_Entries.push_back(std::move(entry));
    }
    // Read before MakeOwnerDrawn, which compares each row with it to set the check mark.
    if (!m_Registry.GetActiveID(&m_usActive)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!m_Registry.GetACStandardID(&m_usACStandard)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!m_Registry.GetDCStandardID(&m_usDCStandard)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    // The profile number serves as the command number, so a choice arrives as WM_COMMAND with that
    // number. It must differ from the menu's own command numbers, which DrawItem and MeasureItem
    // test first.
    for (const Entry& entry : m_Entries)
        if (!AppendMenuA(popup, MF_STRING, entry.usID, entry.Name)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    MakeOwnerDrawn(popup, TRUE);
    CreateFonts(TRUE);
    m_hFrameBrush = CreateSolidBrush(kFrame);
    return popup;
}

// Follows the same ownership as BuildLeftMenu, but lists no profiles and may drop the hibernation
// items.
HMENU CTrayIcon::BuildRightMenu() {
    DestroyMenu();
    m_hMenu = LoadMenuA(Resources(), MAKEINTRESOURCEA(IDR_TRAY_RIGHT));
    HMENU popup = m_hMenu ? GetSubMenu(m_hMenu, 0) : HMENU();
    if (!popup) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        DestroyMenu();
        return HMENU();
    }
    // Only an administrator on hardware that can hibernate may switch hibernation.
    USHORT usStatus = 2;
    int bS4 = 0;
    if (!m_Registry.CheckUserStatus(&usStatus)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!CheckHWS4Support(&bS4)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (usStatus != 0 || !bS4) {
        // Position 0 is deleted twice because the rest moves up: from A, B, C the first pass
        // leaves B, C and the second leaves C. The resource must therefore keep the items to be
        // dropped as its first two.
        for (int i = 0; i < 2; ++i)
            if (!DeleteMenu(popup, 0, MF_BYPOSITION)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    }
    MakeOwnerDrawn(popup, FALSE);
    CreateFonts(FALSE);
    m_hFrameBrush = CreateSolidBrush(kFrame);
    return popup;
}

// The pointer leads into m_Entries and is good only until DestroyMenu clears the list. Null means
// that the number is not a profile's.
const CTrayIcon::Entry* CTrayIcon::FindEntry(UINT nID) const {
    for (const Entry& entry : m_Entries)
        if (entry.usID == nID) return &entry;
    return nullptr;
}

// Sizes are fixed and do not follow the text, so a long profile name does not widen the menu;
// DrawItem shortens it instead.
void CTrayIcon::MeasureItem(MEASUREITEMSTRUCT* pMeasure) {
    UINT id = pMeasure->itemID;
    pMeasure->itemHeight = kItemHeight;
    if (pMeasure->itemData == IDS_HIBERNATION) {
        pMeasure->itemWidth = 200;
        return;
    }
    switch (id) {
        case ID_TRAY_SEPARATOR_LEFT:
            pMeasure->itemWidth = 250;
            // Enough for the line at the top, two rows of fill and the line at the bottom that
            // DrawItem paints.
            pMeasure->itemHeight = 4;
            break;
        case ID_TRAY_SEPARATOR_RIGHT:
            pMeasure->itemWidth = 200;
            pMeasure->itemHeight = 4;
            break;
        case ID_TRAY_HELP:
        case ID_TRAY_ABOUT:
        case ID_TRAY_SETTINGS:
            pMeasure->itemWidth = 200;
            break;
        case ID_TRAY_HIBERNATION:
            pMeasure->itemWidth = 128;
            break;
        default:
            pMeasure->itemWidth = 250;
            break;
    }
}

// The selection colour takes the place of crBack, the strip then covers the left 25 pixels of it,
// and the frame comes last so that it runs round the strip too.
void CTrayIcon::DrawBackground(HDC hDC, const RECT& rc, COLORREF crBack, BOOL bSelected,
                               BOOL bStrip) {
    HBRUSH back = CreateSolidBrush(bSelected ? kSelectedBack : crBack);
    FillRect(hDC, &rc, back);
    DeleteObject(back);
    if (bStrip) {
        RECT strip{rc.left, rc.top, rc.left + kStripWidth, rc.bottom};
        HBRUSH stripBrush = CreateSolidBrush(kStrip);
        FillRect(hDC, &strip, stripBrush);
        DeleteObject(stripBrush);
    }
    if (bSelected && m_hFrameBrush) FrameRect(hDC, &rc, m_hFrameBrush);
}

void CTrayIcon::DrawItemText(HDC hDC, const RECT& rc, int nLeft, HFONT hFont, LPCSTR pszText,
                             COLORREF crText, UINT uFormat) {
    // The font heights are negative, so adding one to the row height gives the free space, half of
    // which goes above the text. A 21-pixel row with height -11 starts the text (21 - 11) / 2 = 5
    // pixels down.
    LONG height = hFont == m_hBoldFont ? m_lBoldFontHeight : m_lMenuFontHeight;
    HGDIOBJ old = hFont ? SelectObject(hDC, hFont) : HGDIOBJ();
    SetBkMode(hDC, TRANSPARENT);
    SetTextColor(hDC, crText);
    // DT_NOPREFIX in the call below shows an ampersand in a profile name as it is, instead of
    // underlining the next letter.
    RECT text{nLeft, rc.top + (rc.bottom - rc.top + height) / 2, rc.right, rc.bottom};
    ::DrawTextA(hDC, pszText, -1, &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | uFormat);
    if (old) SelectObject(hDC, old);
}

// FALSE tells the caller that nothing was drawn: for controls other than menus, for pure focus
// changes and for numbers that are neither a command nor a listed profile.
BOOL CTrayIcon::DrawItem(const DRAWITEMSTRUCT* pDraw) {
    if (pDraw->CtlType != ODT_MENU) return FALSE;
    if (pDraw->itemAction == ODA_FOCUS) return FALSE;
    HDC hDC = pDraw->hDC;
    const RECT& rc = pDraw->rcItem;
    BOOL bSelected = (pDraw->itemState & ODS_SELECTED) != 0;
    int width = rc.right - rc.left, height = rc.bottom - rc.top;
    // Zeroed so that a text that cannot be read draws as nothing.
    char text[256] = {};
    HMENU menu = HMENU(pDraw->hwndItem.value);  // a menu's item names its menu there
    UINT id = pDraw->itemID;
    COLORREF menuText = GetSysColor(COLOR_MENUTEXT);

    if (pDraw->itemData == IDS_HIBERNATION) {
        DrawBackground(hDC, rc, GetSysColor(COLOR_BTNFACE), bSelected, TRUE);
        LoadText(IDS_HIBERNATION, text, sizeof text);
        DrawItemText(hDC, rc, rc.left + 32, m_hMenuFont, text, menuText, 0);
        return TRUE;
    }
    switch (id) {
        case ID_TRAY_TITLE:
            // The left picture keeps its 131 pixels and the fill is stretched over the rest, 119
            // pixels in a row 250 wide.
            if (m_hTitleLeft)
                DrawIconEx(hDC, rc.left, rc.top, m_hTitleLeft, 131, 21, 0, HBRUSH(), DI_NORMAL);
            if (m_hTitleFill && width > 131)
                DrawIconEx(hDC, rc.left + 131, rc.top, m_hTitleFill, width - 131, 21, 0, HBRUSH(),
                           DI_NORMAL);
            GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
            DrawItemText(hDC, rc, rc.left + 5, m_hBoldFont, text, kTitleText, 0);
            return TRUE;
        case ID_TRAY_BASIC:
        case ID_TRAY_ACTIONS:
        case ID_TRAY_PROFILES: {
            COLORREF back = id == ID_TRAY_BASIC     ? kBasicBack
                            : id == ID_TRAY_ACTIONS ? kActionsBack
                                                    : kHeaderBack;
            HICON picture = id == ID_TRAY_BASIC     ? m_hBasic
                            : id == ID_TRAY_ACTIONS ? m_hActions
                                                    : m_hProfiles;
            DrawBackground(hDC, rc, back, bSelected && id != ID_TRAY_PROFILES, FALSE);
            // The picture ends 15 pixels before the right edge: in a row from 0 to 250 it covers
            // 154 to 235.
            if (picture)
                DrawIconEx(hDC, rc.right - 96, rc.top + (height - 21) / 2, picture, 81, 21, 0,
                           HBRUSH(), DI_NORMAL);
            GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
            DrawItemText(hDC, rc, rc.left + 30, m_hBoldFont, text, menuText, 0);
            return TRUE;
        }
        case ID_TRAY_SEPARATOR_LEFT:
        case ID_TRAY_SEPARATOR_RIGHT: {
            HBRUSH fill = CreateSolidBrush(kSeparatorFill);
            HBRUSH line = CreateSolidBrush(kSeparatorLine);
            FillRect(hDC, &rc, fill);
            RECT top{rc.left, rc.top, rc.right, rc.top + 1};
            RECT bottom{rc.left, rc.bottom - 1, rc.right, rc.bottom};
            FillRect(hDC, &top, line);
            FillRect(hDC, &bottom, line);
            DeleteObject(fill);
            DeleteObject(line);
            return TRUE;
        }
        case ID_TRAY_HELP:
        case ID_TRAY_ABOUT:
        case ID_TRAY_SETTINGS:
        case ID_TRAY_HIBERNATION: {
            DrawBackground(hDC, rc, GetSysColor(COLOR_BTNFACE), bSelected, TRUE);
            COLORREF colour = menuText;
            if (id == ID_TRAY_HIBERNATION) {
                // The state is asked for at each drawing, and the text offers the opposite of it.
                // Grey appears only while hibernation is off and its file would not fit; this
                // changes the colour alone and does not disable the item.
                int bOn = 0;
                if (!CheckHibernation(&bOn)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
                LoadText(bOn ? IDS_HIBERNATION_OFF : IDS_HIBERNATION_ON, text, sizeof text);
                if (!bOn && !HibernationFileFits()) colour = GetSysColor(COLOR_GRAYTEXT);
            } else {
                GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
            }
            DrawItemText(hDC, rc, rc.left + 32, id == ID_TRAY_SETTINGS ? m_hBoldFont : m_hMenuFont,
                         text, colour, 0);
            return TRUE;
        }
        default:
            break;
    }
    const Entry* entry = FindEntry(id);
    if (!entry) return FALSE;
    DrawBackground(hDC, rc, GetSysColor(COLOR_MENU), bSelected, TRUE);
    // In a 21-pixel row the mark starts (21 - 7) / 2 = 7 pixels down, which centres it.
    if ((pDraw->itemState & ODS_CHECKED) && m_hCheck)
        DrawIconEx(hDC, rc.left + 9, rc.top + (height - 7) / 2, m_hCheck, 7, 7, 0, HBRUSH(),
                   DI_NORMAL);
    // A profile whose own icon did not load shows the program's, as in the notification area.
    HICON icon = entry->icons->GetSmall() ? entry->icons->GetSmall() : m_hProgramIcon;
    if (icon)
        DrawIconEx(hDC, rc.left + 32, rc.top + (m_nMenuHeight - 16) / 2, icon, 16, 16, 0, HBRUSH(),
                   DI_NORMAL);
    DrawItemText(hDC, rc, rc.left + 50, m_hMenuFont, entry->Name, menuText, DT_WORD_ELLIPSIS);
    return TRUE;
}
