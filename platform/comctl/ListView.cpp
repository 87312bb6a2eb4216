// The list view "SysListView32" in report mode (columns, rows with a small icon and the
// texts of the subitems) and in icon mode (large icons with their labels at positions of
// their own, on a grid of the icon spacing until placed); item states, the search for the
// next item, hit testing, and the notifications of a click, a double click and the focus.
#include <commctrl.h>
#include <wingdi.h>
#include <winuser.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "comctl/Classes.h"
#include "user/controls/ControlLook.h"
#include "user/controls/ControlState.h"
#include "user/controls/ControlTheme.h"

namespace qw::comctl {
namespace {

using user::controls::DropState;
using user::controls::FillSolid;
using user::controls::StateOf;
using user::controls::StyleOf;

// Answers the list view's messages from one ListViewState per window. Bounds turns an item's index
// into rectangles, and painting, hit testing and LVM_GETITEMRECT share it, so what is drawn and
// what is clicked agree. Mouse, keyboard and state messages change items through SetState, which
// keeps the focused item unique, repaints and tells the parent. Notifications are sent
// synchronously, so the parent's code runs in the middle of a handler and may send messages back
// before that handler goes on.
constexpr int kSmallIcon = 16;
constexpr int kLargeIcon = 32;
constexpr int kDefaultSpacingX = 75;
constexpr int kDefaultSpacingY = 70;

struct Column {
    std::string text;
    // Stays in force when a column is inserted without LVCF_WIDTH.
    int width = 60;
    int fmt = LVCFMT_LEFT;
};

struct Item {
    // Starts with one text and only grows: slot 0 is the label, which insertion and PaintIcons
    // index without a check. Higher slots are the subitems.
    std::vector<std::string> texts = std::vector<std::string>(1);
    // Negative means no image; both painters then skip the icon.
    int image = -1;
    LPARAM param = 0;
    UINT state = 0;
    // Counts only while placed is true; until then PlaceOf works out the position from the index.
    POINT pos{};
    bool placed = false;
};

struct ListViewState {
    std::vector<Column> columns;
    std::vector<Item> items;
    // The view destroys these lists with itself unless LVS_SHAREIMAGELISTS is set, in which case
    // they stay with the application.
    HIMAGELIST normal = nullptr, small = nullptr, stateImages = nullptr;
    SIZE spacing{kDefaultSpacingX, kDefaultSpacingY};
    HFONT font;
    // Follows WM_SETFOCUS and WM_KILLFOCUS; painting picks the selection colours and the focus
    // rectangle from it.
    bool focused = false;
    // Set by a single press and cleared by its release or by a double click, so the release that
    // ends a double click sends no NM_CLICK.
    bool pressed = false;
};

ListViewState* S(HWND hwnd) {
    return StateOf<ListViewState>(hwnd);
}
// The view type is a value within the masked bits, not a flag of its own, hence the mask and the
// comparison. Types other than LVS_REPORT are laid out as icons.
bool Report(HWND hwnd) {
    return (StyleOf(hwnd) & LVS_TYPEMASK) == LVS_REPORT;
}
// Messages bring indices straight from the application, so handlers check them here before they
// index the items.
bool Valid(HWND hwnd, int i) {
    return i >= 0 && i < static_cast<int>(S(hwnd)->items.size());
}

// Measures the font in a borrowed DC, which gets its old font back before release. If no metrics
// come back, 13 stands in, so rows and labels keep a usable height.
int FontHeight(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, user::controls::FontOr(S(hwnd)->font));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return tm.tmHeight > 0 ? tm.tmHeight : 13;
}

// With a font 13 high the header takes 21 pixels; with LVS_NOCOLUMNHEADER it takes none and the
// rows begin at 0.
int HeaderHeight(HWND hwnd) {
    return (StyleOf(hwnd) & LVS_NOCOLUMNHEADER) ? 0 : FontHeight(hwnd) + 8;
}
// Leaves room for the small icon even with a small font: a height of 13 gives max(16, 17) = 17, a
// height of 16 gives 19.
int RowHeight(HWND hwnd) {
    return std::max(FontHeight(hwnd) + 3, kSmallIcon + 1);
}

int ReportWidth(HWND hwnd) {
    int w = 0;
    for (const Column& c : S(hwnd)->columns) w += c.width;
    return w;
}

// Where an icon-mode item sits: its own place, else its place on the grid.
POINT PlaceOf(HWND hwnd, int i) {
    ListViewState* s = S(hwnd);
    if (s->items[i].placed) return s->items[i].pos;
    RECT c;
    GetClientRect(hwnd, &c);
    // A client width of 400 with spacing 75 gives 5 per row, so item 7 sits in column 2 of row 1,
    // at (150, 70). The outer max keeps one column in a window narrower than the spacing, where
    // the divisions below would otherwise be by zero.
    int perRow = std::max(1, static_cast<int>(c.right / std::max<LONG>(1, s->spacing.cx)));
    return POINT{(i % perRow) * s->spacing.cx, (i / perRow) * s->spacing.cy};
}

// Gives the rectangle of one part of an item in client coordinates. A part other than LVIR_ICON
// and LVIR_LABEL yields the whole item. The index must be valid in icon mode, since PlaceOf
// indexes the items with it.
RECT Bounds(HWND hwnd, int i, int part) {
    ListViewState* s = S(hwnd);
    if (Report(hwnd)) {
        int top = HeaderHeight(hwnd) + i * RowHeight(hwnd);
        int width = std::max(ReportWidth(hwnd), 1);
        int first = s->columns.empty() ? width : s->columns[0].width;
        RECT row{0, top, width, top + RowHeight(hwnd)};
        // Without a small image list the icon has no width, so the label starts at 4 instead of
        // 20.
        RECT icon{2, top, s->small ? 2 + kSmallIcon : 2, top + RowHeight(hwnd)};
        RECT label{icon.right + 2, top, first, top + RowHeight(hwnd)};
        return part == LVIR_ICON ? icon : part == LVIR_LABEL ? label : row;
    }
    POINT p = PlaceOf(hwnd, i);
    int cx = s->spacing.cx;
    // Centres the icon in its cell: for a cell at 0 with spacing 75 it runs from 21 to 53, which
    // is 32 wide.
    RECT icon{p.x + (cx - kLargeIcon) / 2, p.y + 2, p.x + (cx + kLargeIcon) / 2,
              p.y + 2 + kLargeIcon};
    // For a cell at y = 0 the icon ends at 34 and the label starts at 36; a font 13 high ends it
    // at 51. The label's height follows the font, not the vertical spacing.
    int labelTop = icon.bottom + 2;
    RECT label{p.x, labelTop, p.x + cx, labelTop + FontHeight(hwnd) + 2};
    if (part == LVIR_ICON) return icon;
    if (part == LVIR_LABEL) return label;
    return RECT{p.x, p.y, p.x + cx, label.bottom};
}

// Right and bottom are exclusive, so a point on the border of two rows belongs to the lower one
// alone.
bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Fills in the flags and the item as well as returning the index, so LVM_HITTEST can hand the
// structure back as it is. The caller sets pt beforehand.
int HitTest(HWND hwnd, LVHITTESTINFO* info) {
    info->flags = LVHT_NOWHERE;
    info->iItem = -1;
    info->iSubItem = 0;
    // Runs from the last item to the first: PaintIcons draws later items over earlier ones, so
    // where two overlap the one on top is found.
    for (int i = static_cast<int>(S(hwnd)->items.size()) - 1; i >= 0; --i) {
        // The icon is tried before the label, and in report mode the rest of the row counts as the
        // label. In icon mode the gaps around icon and label belong to no item, and the search
        // goes on to the items beneath.
        if (Inside(Bounds(hwnd, i, LVIR_ICON), info->pt))
            info->flags = LVHT_ONITEMICON;
        else if (Inside(Bounds(hwnd, i, LVIR_LABEL), info->pt))
            info->flags = LVHT_ONITEMLABEL;
        else if (Report(hwnd) && Inside(Bounds(hwnd, i, LVIR_BOUNDS), info->pt))
            info->flags = LVHT_ONITEMLABEL;
        else
            continue;
        info->iItem = i;
        return i;
    }
    return -1;
}

// Expects the new state to be stored already. The header is the first member of NMLISTVIEW, so the
// parent can cast the NMHDR pointer it receives back to the whole structure.
void ItemChanged(HWND hwnd, int i, UINT oldState, UINT newState) {
    NMLISTVIEW nm{};
    nm.iItem = i;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = LVIF_STATE;
    nm.ptAction = POINT{0, 0};
    nm.lParam = S(hwnd)->items[i].param;
    NotifyParent(hwnd, LVN_ITEMCHANGED, &nm.hdr);
}

// The one place where an item's state changes. The index must be valid. Other items lose the focus
// or the selection first, so the parent hears of the loss before the gain.
void SetState(HWND hwnd, int i, UINT state, UINT mask) {
    ListViewState* s = S(hwnd);
    Item& item = s->items[i];
    // Bits outside the mask survive. An item that is focused (1), given state 2 under mask 3,
    // becomes selected and no longer focused: (1 & ~3) | (2 & 3) = 2.
    UINT now = (item.state & ~mask) | (state & mask);
    // One focused item; one selected in a single-selection view.
    if ((now & LVIS_FOCUSED) && !(item.state & LVIS_FOCUSED))
        for (int k = 0; k < static_cast<int>(s->items.size()); ++k)
            if (k != i && (s->items[k].state & LVIS_FOCUSED)) SetState(hwnd, k, 0, LVIS_FOCUSED);
    // The recursive calls only clear a bit, so they do not enter these loops again and the
    // recursion ends one level down.
    if ((now & LVIS_SELECTED) && !(item.state & LVIS_SELECTED) && (StyleOf(hwnd) & LVS_SINGLESEL))
        for (int k = 0; k < static_cast<int>(s->items.size()); ++k)
            if (k != i && (s->items[k].state & LVIS_SELECTED)) SetState(hwnd, k, 0, LVIS_SELECTED);
    // A call that changes nothing neither repaints nor notifies, so a parent that sets the same
    // state again from its LVN_ITEMCHANGED handler does not start an endless round.
    if (now == item.state) return;
    UINT old = item.state;
    // Stored before the notification, so a parent that asks for the state while handling it gets
    // the new one.
    item.state = now;
    InvalidateRect(hwnd, nullptr, TRUE);
    ItemChanged(hwnd, i, old, now);
}

// Reports a click to the parent. A click beside the items comes here with item -1, which is passed
// on as it is with an lParam of 0.
void Activate(HWND hwnd, UINT code, int item, POINT p) {
    NMITEMACTIVATE nm{};
    nm.iItem = item;
    nm.ptAction = p;
    nm.lParam = Valid(hwnd, item) ? S(hwnd)->items[item].param : 0;
    NotifyParent(hwnd, code, &nm.hdr);
}

// Draws the headings, then the rows below them. Text goes out in the font and the transparent
// background mode that Paint has set on the DC.
void PaintReport(HWND hwnd, HDC dc, const RECT& c) {
    ListViewState* s = S(hwnd);
    int header = HeaderHeight(hwnd);
    if (header > 0) {
        int x = 0;
        bool themed = user::controls::StyleInForce(hwnd);
        for (const Column& col : s->columns) {
            RECT h{x, 0, x + col.width, header};
            if (themed) {
                FillSolid(dc, h, RGB(235, 234, 219));
                // A separator one pixel wide at the column's right edge, kept 3 pixels clear of
                // the header's top and bottom.
                FillSolid(dc, RECT{h.right - 1, 3, h.right, header - 3}, RGB(199, 197, 178));
                FillSolid(dc, RECT{h.left, header - 3, h.right, header}, RGB(226, 222, 205));
            } else {
                // Classic: each column's heading a raised button.
                RECT b = h;
                DrawFrameControl(dc, &b, DFC_BUTTON, DFCS_BUTTONPUSH);
            }
            RECT t{h.left + 6, 0, h.right - 4, header};
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            DrawTextA(dc, col.text.c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            x += col.width;
        }
    }
    for (int i = 0; i < static_cast<int>(s->items.size()); ++i) {
        const Item& item = s->items[i];
        RECT row = Bounds(hwnd, i, LVIR_BOUNDS);
        // Rows follow one another downwards at equal height, so the first one below the client
        // area ends the loop.
        if (row.top >= c.bottom) break;
        bool selected = item.state & LVIS_SELECTED;
        // Without the focus a selection is hidden, unless LVS_SHOWSELALWAYS asks for it; then it
        // is drawn in the face colour instead of the highlight.
        bool shown = selected && (s->focused || (StyleOf(hwnd) & LVS_SHOWSELALWAYS));
        RECT label = Bounds(hwnd, i, LVIR_LABEL);
        if (shown)
            FillRect(dc, &label, GetSysColorBrush(s->focused ? COLOR_HIGHLIGHT : COLOR_3DFACE));
        // Centres the icon in the row: in a row 19 high it starts (19 - 16) / 2 = 1 pixel down.
        if (s->small && item.image >= 0)
            ImageList_Draw(s->small, item.image, dc, 2,
                           row.top + (RowHeight(hwnd) - kSmallIcon) / 2, ILD_NORMAL);
        int x = 0;
        // Runs at least once, so a view without columns still goes through its items' first text.
        for (size_t col = 0; col < std::max<size_t>(s->columns.size(), 1); ++col) {
            int width = s->columns.empty() ? row.right : s->columns[col].width;
            // Column 0 starts after the icon, at the label's edge; the others are placed from x,
            // the sum of the widths before them.
            RECT t = col == 0 ? RECT{label.left + 2, row.top, label.right - 2, row.bottom}
                              : RECT{x + 6, row.top, x + width - 2, row.bottom};
            // The highlight covers the label only, so the texts of the other columns keep the
            // ordinary colour even in a selected row.
            SetTextColor(dc, GetSysColor(col == 0 && shown && s->focused ? COLOR_HIGHLIGHTTEXT
                                                                         : COLOR_WINDOWTEXT));
            // An item holds texts only up to the highest subitem set so far; cells beyond that
            // stay blank.
            if (col < item.texts.size())
                DrawTextA(dc, item.texts[col].c_str(), -1, &t,
                          DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            x += width;
        }
        if (s->focused && (item.state & LVIS_FOCUSED)) DrawFocusRect(dc, &label);
    }
}

void PaintIcons(HWND hwnd, HDC dc) {
    ListViewState* s = S(hwnd);
    for (int i = 0; i < static_cast<int>(s->items.size()); ++i) {
        const Item& item = s->items[i];
        RECT icon = Bounds(hwnd, i, LVIR_ICON), label = Bounds(hwnd, i, LVIR_LABEL);
        if (s->normal && item.image >= 0)
            ImageList_Draw(s->normal, item.image, dc, icon.left, icon.top, ILD_NORMAL);
        bool shown =
            (item.state & LVIS_SELECTED) && (s->focused || (StyleOf(hwnd) & LVS_SHOWSELALWAYS));
        HDC measure = dc;
        RECT text = label;
        // DT_CALCRECT draws nothing and shrinks the rectangle to the text. It works on a copy,
        // because the full label is still needed for the drawing below.
        DrawTextA(measure, item.texts[0].c_str(), -1, &text,
                  DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        // The highlight hugs the text but stays within the cell. A text 40 wide gives 44, which in
        // a label from 0 to 75 makes a box from 15 to 59; a text of 200 is cut to 75.
        int w = std::min(text.right - text.left + 4, label.right - label.left);
        RECT box{(label.left + label.right - w) / 2, label.top, (label.left + label.right + w) / 2,
                 label.bottom};
        if (shown)
            FillRect(dc, &box, GetSysColorBrush(s->focused ? COLOR_HIGHLIGHT : COLOR_3DFACE));
        SetTextColor(dc, GetSysColor(shown && s->focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        DrawTextA(dc, item.texts[0].c_str(), -1, &label,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        if (s->focused && (item.state & LVIS_FOCUSED)) DrawFocusRect(dc, &box);
    }
}

// Fills the whole client area itself, because WM_ERASEBKGND reports the background as done without
// drawing it. The old font goes back before the DC is given up.
void Paint(HWND hwnd, HDC dc) {
    RECT c;
    GetClientRect(hwnd, &c);
    FillRect(dc, &c, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ old = SelectObject(dc, user::controls::FontOr(S(hwnd)->font));
    SetBkMode(dc, TRANSPARENT);
    if (Report(hwnd))
        PaintReport(hwnd, dc, c);
    else
        PaintIcons(hwnd, dc);
    SelectObject(dc, old);
}

void PaintFrame(HWND hwnd) {
    LONG_PTR ex = GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
    // With neither a client edge nor a border there is no frame to draw.
    if (!(ex & WS_EX_CLIENTEDGE) && !(StyleOf(hwnd) & WS_BORDER)) return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc) return;
    RECT w;
    GetWindowRect(hwnd, &w);
    // A window DC has its origin at the window's own corner, so the screen rectangle is moved to
    // (0, 0).
    RECT r{0, 0, w.right - w.left, w.bottom - w.top};
    user::controls::FieldFrame(hwnd, dc, r, (ex & WS_EX_CLIENTEDGE) != 0);
    ReleaseDC(hwnd, dc);
}

// Each half goes through short to keep its sign: 0xFFFF becomes -1, not 65535, for a point left of
// or above the client area.
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// Handles a press of the left button: takes the focus, moves the selection to the item hit, then
// reports a double click or arms the release that will report a single one.
void Click(HWND hwnd, POINT p, bool twice) {
    ListViewState* s = S(hwnd);
    // Taken before the selection changes, so NM_SETFOCUS reaches the parent ahead of the item
    // notifications.
    if (GetFocus() != hwnd) SetFocus(hwnd);
    LVHITTESTINFO hit{};
    hit.pt = p;
    int i = HitTest(hwnd, &hit);
    if (i >= 0) {
        // A plain click leaves one item selected in multiple-selection views too, where SetState
        // itself would let the others stand.
        for (int k = 0; k < static_cast<int>(s->items.size()); ++k)
            if (k != i && (s->items[k].state & LVIS_SELECTED)) SetState(hwnd, k, 0, LVIS_SELECTED);
        // Both bits go in one call, so an item that gains both causes one LVN_ITEMCHANGED, not
        // two.
        SetState(hwnd, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    } else {
        // A click beside the items clears the selection but not the focused item, so the arrow
        // keys go on from there.
        for (int k = 0; k < static_cast<int>(s->items.size()); ++k)
            if (s->items[k].state & LVIS_SELECTED) SetState(hwnd, k, 0, LVIS_SELECTED);
    }
    if (twice) Activate(hwnd, NM_DBLCLK, i, p);
    s->pressed = !twice;
}

void Key(HWND hwnd, WPARAM key) {
    ListViewState* s = S(hwnd);
    int count = static_cast<int>(s->items.size());
    // With no items the upper bound of the clamp below would be -1, under its lower bound, which
    // std::clamp does not allow.
    if (count == 0) return;
    // With no focused item this stays -1, so Down goes to item 0; Up works out -2, which the clamp
    // also turns into 0.
    int at = -1;
    for (int k = 0; k < count; ++k)
        if (s->items[k].state & LVIS_FOCUSED) at = k;
    int to;
    switch (key) {
        case VK_UP:
        case VK_LEFT:
            to = at - 1;
            break;
        case VK_DOWN:
        case VK_RIGHT:
            to = at + 1;
            break;
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = count - 1;
            break;
        default:
            return;
    }
    // Stops at the ends instead of wrapping: Down on the last of five items gives 5, cut back to
    // 4.
    to = std::clamp(to, 0, count - 1);
    for (int k = 0; k < count; ++k)
        if (k != to && (s->items[k].state & LVIS_SELECTED)) SetState(hwnd, k, 0, LVIS_SELECTED);
    SetState(hwnd, to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Copies as much as fits and ends it with a zero. With cchTextMax 4 the text "abcdef" is returned
// as "abc" and the result is 3. On a bad index or buffer it returns 0 and leaves the buffer
// untouched.
LRESULT GetItemText(HWND hwnd, int i, LVITEMA* item) {
    if (!Valid(hwnd, i) || item == nullptr || item->pszText == nullptr || item->cchTextMax <= 0)
        return 0;
    const Item& it = S(hwnd)->items[i];
    // A subitem whose text was not set reads as an empty string, not as an error.
    std::string t = item->iSubItem >= 0 && item->iSubItem < static_cast<int>(it.texts.size())
                        ? it.texts[item->iSubItem]
                        : "";
    size_t n = std::min(t.size(), static_cast<size_t>(item->cchTextMax - 1));
    std::memcpy(item->pszText, t.data(), n);
    item->pszText[n] = '\0';
    return static_cast<LRESULT>(n);
}

bool SetText(HWND hwnd, int i, int sub, const char* text) {
    if (!Valid(hwnd, i) || sub < 0) return false;
    Item& it = S(hwnd)->items[i];
    // Setting subitem 3 of an item with a single text grows the vector to four, leaving 1 and 2
    // empty.
    if (static_cast<size_t>(sub) >= it.texts.size()) it.texts.resize(static_cast<size_t>(sub) + 1);
    it.texts[static_cast<size_t>(sub)] = text ? text : "";
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

// Cases that return have dealt with the message fully; one that breaks, and messages not listed,
// go on to DefWindowProcA.
LRESULT CALLBACK ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NCDESTROY: {
            ListViewState* s = S(hwnd);
            // The lists must go before DropState, since their handles are read from the state it
            // discards.
            if (!(StyleOf(hwnd) & LVS_SHAREIMAGELISTS)) {
                if (s->normal) ImageList_Destroy(s->normal);
                if (s->small) ImageList_Destroy(s->small);
                if (s->stateImages) ImageList_Destroy(s->stateImages);
            }
            DropState<ListViewState>(hwnd);
            break;
        }
        case WM_GETDLGCODE:
            // In a dialog the arrow keys would otherwise move the focus between controls and not
            // reach Key.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFONT:
            S(hwnd)->font = HFONT(static_cast<uint32_t>(wParam));
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return S(hwnd)->font.value;
        case WM_ERASEBKGND:
            // Claims the background as erased; Paint fills it in the same pass as the content,
            // which avoids flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            Paint(hwnd, dc);
            EndPaint(hwnd, &ps);
            // Follows EndPaint with a DC of its own, since the one from BeginPaint covers the
            // client area only and the frame lies outside it.
            PaintFrame(hwnd);
            return 0;
        }
        case WM_SETFOCUS: {
            S(hwnd)->focused = true;
            InvalidateRect(hwnd, nullptr, TRUE);
            NMHDR nm{};
            NotifyParent(hwnd, NM_SETFOCUS, &nm);
            return 0;
        }
        case WM_KILLFOCUS: {
            S(hwnd)->focused = false;
            InvalidateRect(hwnd, nullptr, TRUE);
            NMHDR nm{};
            NotifyParent(hwnd, NM_KILLFOCUS, &nm);
            return 0;
        }
        case WM_LBUTTONDOWN:
            Click(hwnd, PointOf(lParam), false);
            return 0;
        case WM_LBUTTONDBLCLK:
            Click(hwnd, PointOf(lParam), true);
            return 0;
        case WM_LBUTTONUP:
            if (S(hwnd)->pressed) {
                // Cleared before the notification, so the press is already over when the parent's
                // code runs.
                S(hwnd)->pressed = false;
                LVHITTESTINFO hit{};
                hit.pt = PointOf(lParam);
                // Names the item under the release, which may differ from the one pressed, or -1
                // if there is none.
                Activate(hwnd, NM_CLICK, HitTest(hwnd, &hit), hit.pt);
            }
            return 0;
        case WM_KEYDOWN:
            Key(hwnd, wParam);
            return 0;

        case LVM_SETIMAGELIST: {
            ListViewState* s = S(hwnd);
            HIMAGELIST* slot = wParam == LVSIL_NORMAL  ? &s->normal
                               : wParam == LVSIL_SMALL ? &s->small
                               : wParam == LVSIL_STATE ? &s->stateImages
                                                       : nullptr;
            if (!slot) return 0;
            // The previous list is returned, not destroyed, so from here on it is the caller's to
            // free.
            HIMAGELIST old = *slot;
            *slot = reinterpret_cast<HIMAGELIST>(lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(old);
        }
        case LVM_GETIMAGELIST: {
            ListViewState* s = S(hwnd);
            return reinterpret_cast<LRESULT>(wParam == LVSIL_NORMAL  ? s->normal
                                             : wParam == LVSIL_SMALL ? s->small
                                             : wParam == LVSIL_STATE ? s->stateImages
                                                                     : nullptr);
        }
        case LVM_GETITEMCOUNT:
            return static_cast<LRESULT>(S(hwnd)->items.size());
        case LVM_INSERTITEMA: {
            ListViewState* s = S(hwnd);
            auto* in = reinterpret_cast<const LVITEMA*>(lParam);
            if (in == nullptr || in->iSubItem != 0 || in->iItem < 0) return -1;
            Item item;
            if ((in->mask & LVIF_TEXT) && in->pszText) item.texts[0] = in->pszText;
            if (in->mask & LVIF_IMAGE) item.image = in->iImage;
            if (in->mask & LVIF_PARAM) item.param = in->lParam;
            // An index past the end appends: 100 in a list of five becomes 5, and the index really
            // used is what is returned.
            int at = std::min(in->iItem, static_cast<int>(s->items.size()));
            s->items.insert(s->items.begin() + at, item);
            InvalidateRect(hwnd, nullptr, TRUE);
            NMLISTVIEW nm{};
            nm.iItem = at;
            NotifyParent(hwnd, LVN_INSERTITEM, &nm.hdr);
            // Applied once the item is in the list, so that SetState can take the focus or a
            // single selection from the others. The parent therefore gets LVN_INSERTITEM before
            // LVN_ITEMCHANGED.
            if ((in->mask & LVIF_STATE) && in->stateMask)
                SetState(hwnd, at, in->state, in->stateMask);
            return at;
        }
        case LVM_SETITEMA: {
            auto* in = reinterpret_cast<const LVITEMA*>(lParam);
            if (in == nullptr || !Valid(hwnd, in->iItem)) return FALSE;
            Item& item = S(hwnd)->items[in->iItem];
            if (in->mask & LVIF_TEXT) SetText(hwnd, in->iItem, in->iSubItem, in->pszText);
            // Image, param and state belong to the item as a whole, so a call for a subitem can
            // change only its text.
            if (in->iSubItem == 0) {
                if (in->mask & LVIF_IMAGE) item.image = in->iImage;
                if (in->mask & LVIF_PARAM) item.param = in->lParam;
                if (in->mask & LVIF_STATE) SetState(hwnd, in->iItem, in->state, in->stateMask);
            }
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case LVM_GETITEMA: {
            auto* out = reinterpret_cast<LVITEMA*>(lParam);
            if (out == nullptr || !Valid(hwnd, out->iItem)) return FALSE;
            const Item& item = S(hwnd)->items[out->iItem];
            if (out->mask & LVIF_TEXT) GetItemText(hwnd, out->iItem, out);
            if (out->mask & LVIF_IMAGE) out->iImage = item.image;
            if (out->mask & LVIF_PARAM) out->lParam = item.param;
            if (out->mask & LVIF_STATE) out->state = item.state & out->stateMask;
            return TRUE;
        }
        case LVM_SETITEMTEXTA: {
            auto* in = reinterpret_cast<const LVITEMA*>(lParam);
            return in && SetText(hwnd, static_cast<int>(wParam), in->iSubItem, in->pszText);
        }
        case LVM_GETITEMTEXTA:
            return GetItemText(hwnd, static_cast<int>(wParam), reinterpret_cast<LVITEMA*>(lParam));
        case LVM_DELETEITEM: {
            int i = static_cast<int>(wParam);
            if (!Valid(hwnd, i)) return FALSE;
            NMLISTVIEW nm{};
            nm.iItem = i;
            nm.lParam = S(hwnd)->items[i].param;
            // Sent while the item is still there, so the parent can use its param to free what
            // belongs to it.
            NotifyParent(hwnd, LVN_DELETEITEM, &nm.hdr);
            S(hwnd)->items.erase(S(hwnd)->items.begin() + i);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case LVM_DELETEALLITEMS: {
            NMLISTVIEW nm{};
            // No single item is meant. The parent gets this one notification and no LVN_DELETEITEM
            // for the items.
            nm.iItem = -1;
            NotifyParent(hwnd, LVN_DELETEALLITEMS, &nm.hdr);
            S(hwnd)->items.clear();
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case LVM_INSERTCOLUMNA: {
            ListViewState* s = S(hwnd);
            auto* in = reinterpret_cast<const LVCOLUMNA*>(lParam);
            if (in == nullptr || static_cast<int>(wParam) < 0) return -1;
            Column col;
            if ((in->mask & LVCF_TEXT) && in->pszText) col.text = in->pszText;
            if (in->mask & LVCF_WIDTH) col.width = in->cx;
            if (in->mask & LVCF_FMT) col.fmt = in->fmt;
            int at = std::min(static_cast<int>(wParam), static_cast<int>(s->columns.size()));
            s->columns.insert(s->columns.begin() + at, col);
            InvalidateRect(hwnd, nullptr, TRUE);
            return at;
        }
        case LVM_GETCOLUMNWIDTH: {
            ListViewState* s = S(hwnd);
            return wParam < s->columns.size() ? s->columns[wParam].width : 0;
        }
        case LVM_SETITEMSTATE: {
            auto* in = reinterpret_cast<const LVITEMA*>(lParam);
            if (in == nullptr) return FALSE;
            int i = static_cast<int>(wParam);
            // Index -1 addresses the whole list; SetState still notifies for each item that
            // changes.
            if (i == -1) {
                for (int k = 0; k < static_cast<int>(S(hwnd)->items.size()); ++k)
                    SetState(hwnd, k, in->state, in->stateMask);
                return TRUE;
            }
            if (!Valid(hwnd, i)) return FALSE;
            SetState(hwnd, i, in->state, in->stateMask);
            return TRUE;
        }
        case LVM_GETITEMSTATE: {
            int i = static_cast<int>(wParam);
            return Valid(hwnd, i) ? S(hwnd)->items[i].state & static_cast<UINT>(lParam) : 0;
        }
        case LVM_GETNEXTITEM: {
            int count = static_cast<int>(S(hwnd)->items.size());
            // The LVNI bits for focused and selected have the same values as the LVIS ones, so
            // they can be tested against the state directly.
            UINT want = LOWORD(lParam) & (LVNI_FOCUSED | LVNI_SELECTED);
            // The search begins after the given index, so -1 starts at item 0. With no state asked
            // for, the next item matches whatever its state.
            for (int i = static_cast<int>(wParam) + 1; i < count; ++i)
                if ((S(hwnd)->items[i].state & want) == want) return i;
            return -1;
        }
        case LVM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            int i = static_cast<int>(wParam);
            // The caller's rectangle is input too: its left member names the part wanted and is
            // read before the result overwrites it.
            if (r == nullptr || !Valid(hwnd, i)) return FALSE;
            *r = Bounds(hwnd, i, r->left);
            return TRUE;
        }
        case LVM_SETITEMPOSITION: {
            int i = static_cast<int>(wParam);
            // In report mode an item's place follows from its index, so there is no position to
            // set.
            if (!Valid(hwnd, i) || Report(hwnd)) return FALSE;
            Item& item = S(hwnd)->items[i];
            item.pos =
                POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            // From now on the item stays put when the icon spacing or the window's width changes.
            item.placed = true;
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case LVM_GETITEMPOSITION: {
            int i = static_cast<int>(wParam);
            auto* p = reinterpret_cast<POINT*>(lParam);
            if (!Valid(hwnd, i) || p == nullptr) return FALSE;
            *p = Report(hwnd) ? POINT{0, Bounds(hwnd, i, LVIR_BOUNDS).top} : PlaceOf(hwnd, i);
            return TRUE;
        }
        case LVM_HITTEST: {
            auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
            return info ? HitTest(hwnd, info) : -1;
        }
        case LVM_SETICONSPACING: {
            ListViewState* s = S(hwnd);
            LRESULT old = MAKELONG(s->spacing.cx, s->spacing.cy);
            int cx = static_cast<short>(LOWORD(lParam)), cy = static_cast<short>(HIWORD(lParam));
            // Zero or less brings the default back, for each direction by itself: an lParam of -1
            // reads as -1 and -1 and gives 75 by 70.
            s->spacing.cx = cx <= 0 ? kDefaultSpacingX : cx;
            s->spacing.cy = cy <= 0 ? kDefaultSpacingY : cy;
            InvalidateRect(hwnd, nullptr, TRUE);
            return old;
        }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterListViewClass() {
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive; without it a second press would come as
    // another WM_LBUTTONDOWN.
    user::controls::RegisterControlClass(WC_LISTVIEWA, ListViewProc, CS_DBLCLKS);
}

}  // namespace qw::comctl
