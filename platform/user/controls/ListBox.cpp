// The "ListBox" class, single selection: strings or owner-drawn items (fixed or variable
// heights, with or without strings), the keyboard and the wheel, its own vertical bar, and
// children inside the list that move with it as it scrolls. "ComboLBox" is the same list
// dropped by a combo box.
#include "user/controls/ListBox.h"

#include <strings.h>
#include <wingdi.h>
#include <winuser.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "user/controls/ControlLook.h"
#include "user/controls/ControlState.h"
#include "user/controls/ControlTheme.h"
#include "user/controls/Controls.h"
#include "user/controls/ScrollBar.h"

namespace qw::user::controls {
namespace {

// Measure cuts an owner's answer to this, while LB_SETITEMHEIGHT refuses anything larger.
constexpr int kMaxItemHeight = 255;
constexpr int kWheelLines = 3;  // SPI_GETWHEELSCROLLLINES

// `text` stays empty in an owner-drawn list without strings, where `data` holds the value given at
// insertion. `height` counts only in a list of variable heights.
struct Item {
    std::string text;
    ULONG_PTR data = 0;
    int height = 0;
};

// `selected`, `caret` and `top` are indexes into `items`, and code that inserts or deletes has to
// move them along. `selected` is -1 for no selection. `caret` marks the item with the focus
// rectangle; it survives clearing the selection and is 0 in an empty list.
struct ListBoxState {
    std::vector<Item> items;
    int selected = -1;
    int caret = 0;
    int top = 0;
    int itemHeight = 0;  // fixed height; 0 until measured
    HFONT font;
    bool focused = false;
    bool pressed = false;
    // The combo box this list drops from, null for an ordinary list. When set, it stands in for
    // the list towards the outside: its parent gets the owner-draw messages, under its id.
    HWND combo;
    ScrollDrag drag;
    // Wheel movement that has not yet made a whole notch.
    int wheelRest = 0;
    // Set while FitIntegralHeight resizes the window, to stop it from calling itself.
    bool fitting = false;
};

ListBoxState* S(HWND hwnd) {
    return StateOf<ListBoxState>(hwnd);
}

bool OwnerDraw(HWND hwnd) {
    return StyleOf(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
}
bool Variable(HWND hwnd) {
    return StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE;
}
// A list that draws its own items has strings whatever its style says; LBS_HASSTRINGS matters only
// for owner-drawn ones.
bool HasStrings(HWND hwnd) {
    return !OwnerDraw(hwnd) || (StyleOf(hwnd) & LBS_HASSTRINGS);
}
bool HasBar(HWND hwnd) {
    return StyleOf(hwnd) & WS_VSCROLL;
}

// Who hears the list's notifications and owner-draw messages.
HWND Owner(HWND hwnd) {
    ListBoxState* s = S(hwnd);
    // For a dropped list this is the combo box's parent, the window that knows how to measure and
    // draw the items.
    return GetParent(s->combo ? s->combo : hwnd);
}

UINT CtlId(HWND hwnd) {
    ListBoxState* s = S(hwnd);
    return static_cast<UINT>(GetWindowLongPtrA(s->combo ? s->combo : hwnd, GWLP_ID));
}

int FontHeight(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, FontOr(S(hwnd)->font));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    // Never returns zero or less, so a list measured by its font has rows of a real height.
    return tm.tmHeight > 0 ? tm.tmHeight : 13;
}

// With variable heights the index must be that of an existing item; there is no check here. With a
// fixed height it is not looked at.
int HeightOf(HWND hwnd, int index) {
    ListBoxState* s = S(hwnd);
    if (Variable(hwnd)) return s->items[index].height;
    return s->itemHeight;
}

// The area the items take: the client area less the bar.
RECT ItemArea(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    // In a list narrower than its bar the width stops at zero rather than turning negative.
    if (HasBar(hwnd)) r.right = std::max(r.left, r.right - kScrollBarSize);
    return r;
}

RECT BarArea(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    r.left = std::max(r.left, r.right - kScrollBarSize);
    return r;
}

// Items from `from` on that fit wholly in the area (at least one).
int FitFrom(HWND hwnd, int from) {
    ListBoxState* s = S(hwnd);
    RECT a = ItemArea(hwnd);
    // An area of 50 px and rows of 20 leave 30, then 10, then -10, so two rows fit. The result is
    // at least 1 even when the first item is taller than the area, which keeps page steps from
    // being zero.
    int room = a.bottom - a.top, n = 0;
    for (int i = from; i < static_cast<int>(s->items.size()); ++i) {
        room -= HeightOf(hwnd, i);
        if (room < 0) break;
        ++n;
    }
    return std::max(n, 1);
}

// The highest top index: the one from which the last items fill the area.
int MaxTop(HWND hwnd) {
    ListBoxState* s = S(hwnd);
    int count = static_cast<int>(s->items.size());
    if (count == 0) return 0;
    RECT a = ItemArea(hwnd);
    int room = a.bottom - a.top;
    // Walks up from the end while whole items still fit. Ten rows of 20 px in an area of 50 give
    // 8, so items 8 and 9 show at the bottom. If not even the last item fits, it becomes the top
    // by itself.
    int top = count;
    while (top > 0 && room - HeightOf(hwnd, top - 1) >= 0) {
        room -= HeightOf(hwnd, top - 1);
        --top;
    }
    return std::min(top, count - 1);
}

// Adds up heights from the top item, since they may differ. Items outside the view get rectangles
// outside the area: with the top at 3 and rows of 20 px, item 1 starts 40 px above it. Callers
// check for visibility themselves.
RECT ItemRect(HWND hwnd, int index) {
    ListBoxState* s = S(hwnd);
    RECT a = ItemArea(hwnd);
    int y = a.top;
    if (index >= s->top)
        for (int i = s->top; i < index; ++i) y += HeightOf(hwnd, i);
    else
        for (int i = index; i < s->top; ++i) y -= HeightOf(hwnd, i);
    return RECT{a.left, y, a.right, y + HeightOf(hwnd, index)};
}

void UpdateBar(HWND hwnd) {
    if (!HasBar(hwnd)) return;
    ListBoxState* s = S(hwnd);
    int count = static_cast<int>(s->items.size());
    // The page is the number of items that fit from the present top. With variable heights it
    // changes as the list scrolls, so it is worked out anew each time.
    SCROLLINFO info{sizeof info,
                    SIF_RANGE | SIF_PAGE | SIF_POS,
                    0,
                    std::max(count - 1, 0),
                    static_cast<UINT>(count ? FitFrom(hwnd, s->top) : 0),
                    s->top,
                    0};
    ScrollModel* m = WindowBar(hwnd, SB_VERT);
    m->Apply(info);
    m->pos = s->top;  // the list's top may lie past the bar's last page
}

void DrawBar(HWND hwnd) {
    // Draws directly instead of waiting for WM_PAINT, so visibility has to be tested here.
    if (!HasBar(hwnd) || !IsWindowVisible(hwnd)) return;
    HDC dc = GetDC(hwnd);
    DrawScrollBar(dc, BarArea(hwnd), true, *WindowBar(hwnd, SB_VERT), IsWindowEnabled(hwnd),
                  S(hwnd)->drag.Part());
    ReleaseDC(hwnd, dc);
}

// Draws one item as the list does, or asks its owner to (WM_DRAWITEM).
void DrawItem(HWND hwnd, HDC dc, int index, UINT action) {
    // Expects the list's font in the dc already, as Paint and DrawNow arrange. What it draws
    // follows from the state, so selection, caret and focus must be updated before the call.
    ListBoxState* s = S(hwnd);
    RECT r = ItemRect(hwnd, index);
    // An item of zero height takes no room and draws nothing, and its owner is not asked either.
    if (r.bottom <= r.top) return;
    bool selected = index == s->selected;
    bool focus = s->focused && index == s->caret;
    bool enabled = IsWindowEnabled(hwnd);
    if (OwnerDraw(hwnd)) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = s->combo ? ODT_COMBOBOX : ODT_LISTBOX;
        dis.CtlID = CtlId(hwnd);
        dis.itemID = static_cast<UINT>(index);
        dis.itemAction = action;
        dis.itemState =
            (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        dis.hwndItem = s->combo ? s->combo : hwnd;
        dis.hDC = dc;
        dis.rcItem = r;
        dis.itemData = s->items[index].data;
        // Sent, not posted: the structure lives on this stack, and the owner has to finish before
        // the dc is put back.
        SendMessageA(Owner(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    // DrawFocusRect inverts pixels, so drawing it a second time at the same place removes it. One
    // action thus serves to show and to hide the rectangle.
    if (action == ODA_FOCUS) {
        DrawFocusRect(dc, &r);
        return;
    }
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(!enabled   ? COLOR_GRAYTEXT
                                 : selected ? COLOR_HIGHLIGHTTEXT
                                            : COLOR_WINDOWTEXT));
    RECT text{r.left + 2, r.top, r.right, r.bottom};
    DrawTextA(dc, s->items[index].text.c_str(), -1, &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (focus) DrawFocusRect(dc, &r);
}

void Paint(HWND hwnd, HDC dc) {
    ListBoxState* s = S(hwnd);
    HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
    RECT a = ItemArea(hwnd);
    // Asks in the combo box's name for a dropped list, so that the question goes to the same
    // window as the owner-draw messages.
    HBRUSH back = AskColours(s->combo ? s->combo : hwnd, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
    FillRect(dc, &a, back);
    int count = static_cast<int>(s->items.size());
    // The last row may be only partly visible, so the test is where an item starts, not where it
    // ends.
    for (int i = s->top, y = a.top; i < count && y < a.bottom; ++i) {
        DrawItem(hwnd, dc, i, ODA_DRAWENTIRE);
        y += HeightOf(hwnd, i);
    }
    SelectObject(dc, oldFont);
    if (HasBar(hwnd))
        DrawScrollBar(dc, BarArea(hwnd), true, *WindowBar(hwnd, SB_VERT), IsWindowEnabled(hwnd),
                      s->drag.Part());
}

// The frame WS_EX_CLIENTEDGE or WS_BORDER gives.
void PaintFrame(HWND hwnd) {
    LONG_PTR ex = GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
    if (!(ex & WS_EX_CLIENTEDGE) && !(StyleOf(hwnd) & WS_BORDER)) return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc) return;
    RECT w;
    GetWindowRect(hwnd, &w);
    RECT r{0, 0, w.right - w.left, w.bottom - w.top};
    FieldFrame(hwnd, dc, r, (ex & WS_EX_CLIENTEDGE) != 0);
    ReleaseDC(hwnd, dc);
}

void Redraw(HWND hwnd) {
    UpdateBar(hwnd);
    // LBS_NOREDRAW holds back the painting only; the bar's numbers above are kept right
    // regardless. Children are included because they sit on top of the items.
    if (!(StyleOf(hwnd) & LBS_NOREDRAW))
        RedrawWindow(hwnd, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Moves the top to `top`, the children inside with the items.
void ScrollTo(HWND hwnd, int top) {
    ListBoxState* s = S(hwnd);
    int count = static_cast<int>(s->items.size());
    // Callers may pass any number, even a negative one; it ends between 0 and the highest top, and
    // at 0 for an empty list.
    top = std::clamp(top, 0, std::max(0, std::min(MaxTop(hwnd), count - 1)));
    // Nothing moves, but the number of items or their heights may have changed, so the bar is
    // still brought up to date.
    if (top == s->top) {
        UpdateBar(hwnd);
        return;
    }
    int dy = 0;
    // The distance is the summed height of the items passed over. Going from top 2 to 5 with rows
    // of 20 px gives 60, negated below because the contents move up.
    for (int i = std::min(top, s->top); i < std::max(top, s->top); ++i) dy += HeightOf(hwnd, i);
    if (top > s->top) dy = -dy;
    s->top = top;
    // SWP_NOZORDER keeps the order of the children unchanged, on which this walk from sibling to
    // sibling relies.
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        POINT p{r.left, r.top};
        ScreenToClient(hwnd, &p);
        SetWindowPos(child, HWND(), p.x, p.y + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Redraw(hwnd);
}

void EnsureVisible(HWND hwnd, int index) {
    ListBoxState* s = S(hwnd);
    if (index < 0) return;
    // An item above the view becomes the top one.
    if (index < s->top) {
        ScrollTo(hwnd, index);
        return;
    }
    // An item below the view is brought in with as little scrolling as possible: the top steps
    // down until the item fits. With two rows visible and the top at 0, index 5 gives top 4. The
    // top never passes the item itself, so an item taller than the area ends the loop as well.
    int top = s->top;
    while (top < index && index >= top + FitFrom(hwnd, top)) ++top;
    ScrollTo(hwnd, top);
}

// Draws the items whose selection or focus changed at once, as the list does.
void DrawNow(HWND hwnd, int index, UINT action) {
    ListBoxState* s = S(hwnd);
    if (index < 0 || index >= static_cast<int>(s->items.size()) || !IsWindowVisible(hwnd) ||
        (StyleOf(hwnd) & LBS_NOREDRAW))
        return;
    // Items scrolled out of the area are skipped; they are drawn when they next come into view.
    RECT a = ItemArea(hwnd), r = ItemRect(hwnd, index);
    if (r.bottom <= a.top || r.top >= a.bottom) return;
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, FontOr(s->font));
    // Called for the colours the parent sets in the dc, not for the brush, so that an owner draws
    // with the same setup as during Paint.
    AskColours(s->combo ? s->combo : hwnd, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
    DrawItem(hwnd, dc, index, action);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
}

// Changes the state first, scrolls next and draws last, as DrawItem reads the new selection and
// caret. An index of -1 clears the selection and leaves the caret where it was. Other indexes must
// exist; the callers check or clamp them.
void Select(HWND hwnd, int index, bool notify) {
    ListBoxState* s = S(hwnd);
    int old = s->selected, oldCaret = s->caret;
    if (index == old && index == oldCaret) return;
    s->selected = index;
    if (index >= 0) s->caret = index;
    EnsureVisible(hwnd, index);
    if (old != index) DrawNow(hwnd, old, ODA_SELECT);
    // The old caret needs a drawing of its own only if it was not the old selection, which has
    // just been drawn.
    if (oldCaret != s->caret && oldCaret != old) DrawNow(hwnd, oldCaret, ODA_FOCUS);
    if (index >= 0) DrawNow(hwnd, index, ODA_SELECT);
    // Tells the parent only about a real change. A dropped list stays silent here and reports to
    // its combo box when the button comes up.
    if (notify && old != index && (StyleOf(hwnd) & LBS_NOTIFY) && !s->combo)
        Notify(hwnd, LBN_SELCHANGE);
}

int Measure(HWND hwnd, int index, ULONG_PTR data) {
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = S(hwnd)->combo ? ODT_COMBOBOX : ODT_LISTBOX;
    mis.CtlID = CtlId(hwnd);
    mis.itemID = static_cast<UINT>(index);
    RECT a = ItemArea(hwnd);
    mis.itemWidth = static_cast<UINT>(a.right - a.left);
    // Filled in beforehand, so an owner that does not answer gets rows of the font's height.
    mis.itemHeight = static_cast<UINT>(FontHeight(hwnd));
    mis.itemData = data;
    SendMessageA(Owner(hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    // An answer of 300 becomes 255.
    return static_cast<int>(std::min<UINT>(mis.itemHeight, kMaxItemHeight));
}

LRESULT Insert(HWND hwnd, int index, LPARAM lParam) {
    ListBoxState* s = S(hwnd);
    Item item;
    if (HasStrings(hwnd)) {
        item.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // Only an added string has a negative index here, so only LB_ADDSTRING sorts. The search
        // passes equal strings, ignoring case: "BEE" added to "Ant", "bee", "Cat" goes to index 2,
        // behind "bee".
        if (index < 0 && (StyleOf(hwnd) & LBS_SORT)) {
            index = 0;
            while (index < static_cast<int>(s->items.size()) &&
                   strcasecmp(s->items[index].text.c_str(), item.text.c_str()) <= 0)
                ++index;
        }
    } else {
        item.data = static_cast<ULONG_PTR>(lParam);
    }
    int count = static_cast<int>(s->items.size());
    if (index < 0) index = count;
    // An index equal to the count is allowed and appends.
    if (index > count) return LB_ERR;
    s->items.insert(s->items.begin() + index, item);
    // Selection and caret stay on the items they were on. In an empty list the caret remains 0 and
    // so lands on the new item.
    if (s->selected >= index) ++s->selected;
    if (s->caret >= index && count > 0) ++s->caret;
    // Measured once the item is in the list, so an owner that asks about this index while
    // answering finds it there.
    if (Variable(hwnd))
        s->items[index].height = Measure(hwnd, index, static_cast<ULONG_PTR>(lParam));
    Redraw(hwnd);
    return index;
}

LRESULT Delete(HWND hwnd, int index) {
    ListBoxState* s = S(hwnd);
    int count = static_cast<int>(s->items.size());
    if (index < 0 || index >= count) return LB_ERR;
    s->items.erase(s->items.begin() + index);
    // Deleting the selected item leaves no selection; when an earlier one goes, the index moves
    // down with its item.
    if (s->selected == index)
        s->selected = -1;
    else if (s->selected > index)
        --s->selected;
    // `count` is still the number before the deletion. With five items and the caret at 4,
    // deleting item 1 or item 4 gives caret 3. Deleting the caret's own item in the middle leaves
    // the index, which now means the next item.
    if (s->caret > index || s->caret >= count - 1) s->caret = std::max(0, s->caret - 1);
    s->top = std::clamp(s->top, 0, std::max(0, std::min(MaxTop(hwnd), count - 2)));
    Redraw(hwnd);
    return count - 1;
}

LRESULT FindExact(HWND hwnd, int start, const char* text) {
    ListBoxState* s = S(hwnd);
    int count = static_cast<int>(s->items.size());
    if (count == 0) return LB_ERR;
    // The search begins after `start` and wraps round, looking at `start` itself last: with four
    // items and start 2 the order is 3, 0, 1, 2. A start of -1, or one out of range, begins at the
    // first item.
    int from = (start < -1 || start >= count) ? 0 : start + 1;
    for (int n = 0; n < count; ++n) {
        int i = (from + n) % count;
        // Strings are compared whole and without regard to case. In a list without them the
        // argument is not a pointer but the item value to look for.
        bool match = HasStrings(hwnd) ? text && strcasecmp(s->items[i].text.c_str(), text) == 0
                                      : s->items[i].data == reinterpret_cast<ULONG_PTR>(text);
        if (match) return i;
    }
    return LB_ERR;
}

// Looks at the height only, so a point beside the list still finds the row at its level, which
// lets a captured drag go on choosing. Returns -1 above the area or below the last item.
int ItemAt(HWND hwnd, POINT p) {
    ListBoxState* s = S(hwnd);
    RECT a = ItemArea(hwnd);
    int y = a.top, count = static_cast<int>(s->items.size());
    for (int i = s->top; i < count; ++i) {
        int h = HeightOf(hwnd, i);
        if (p.y >= y && p.y < y + h) return i;
        y += h;
        if (y >= a.bottom) break;
    }
    return -1;
}

POINT PointOf(LPARAM lParam) {
    // The casts keep the sign, because with the mouse captured a point can lie left of or above
    // the list.
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

void Key(HWND hwnd, WPARAM key) {
    ListBoxState* s = S(hwnd);
    int count = static_cast<int>(s->items.size());
    if (count == 0) return;
    // Without a selection, movement starts from the caret.
    int at = s->selected >= 0 ? s->selected : s->caret;
    // One row less than the view holds, so a row of the old page stays visible: five rows give
    // steps of four.
    int page = std::max(1, FitFrom(hwnd, s->top) - 1);
    int to;
    switch (key) {
        case VK_UP:
            to = at - 1;
            break;
        case VK_DOWN:
            // With nothing selected, the first Down selects the caret's item itself instead of
            // passing it by.
            to = s->selected < 0 ? at : at + 1;
            break;
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = count - 1;
            break;
        case VK_PRIOR:
            to = at - page;
            break;
        case VK_NEXT:
            to = at + page;
            break;
        default:
            return;
    }
    Select(hwnd, std::clamp(to, 0, count - 1), true);
}

void Scroll(HWND hwnd, WPARAM wParam) {
    ListBoxState* s = S(hwnd);
    int page = std::max(1, FitFrom(hwnd, s->top) - 1);
    switch (LOWORD(wParam)) {
        case SB_LINEUP:
            ScrollTo(hwnd, s->top - 1);
            break;
        case SB_LINEDOWN:
            ScrollTo(hwnd, s->top + 1);
            break;
        case SB_PAGEUP:
            ScrollTo(hwnd, s->top - page);
            break;
        case SB_PAGEDOWN:
            ScrollTo(hwnd, s->top + page);
            break;
        case SB_TOP:
            ScrollTo(hwnd, 0);
            break;
        case SB_BOTTOM:
            ScrollTo(hwnd, MaxTop(hwnd));
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            ScrollTo(hwnd, static_cast<short>(HIWORD(wParam)));
            break;
        default:
            break;
    }
    // ScrollTo only invalidates; drawing the bar here lets it follow at once.
    DrawBar(hwnd);
}

void Wheel(HWND hwnd, WPARAM wParam) {
    ListBoxState* s = S(hwnd);
    // Small movements add up until they make a notch. Three of 40 scroll once, and one of 150
    // scrolls once and leaves 30. Division rounds towards zero, so the remainder keeps its sign
    // when scrolling the other way.
    s->wheelRest += GET_WHEEL_DELTA_WPARAM(wParam);
    int notches = s->wheelRest / WHEEL_DELTA;
    s->wheelRest -= notches * WHEEL_DELTA;
    if (notches == 0) return;
    // A low list moves by less than the usual lines, so that rows are not skipped unseen.
    int lines = std::min(kWheelLines, std::max(1, FitFrom(hwnd, s->top) - 1));
    // Turning the wheel up gives positive notches and so a smaller top.
    ScrollTo(hwnd, s->top - notches * lines);
    DrawBar(hwnd);
}

// Without LBS_NOINTEGRALHEIGHT a list of one item height shows whole items only: its height
// is cut to the last whole row (never below one).
void FitIntegralHeight(HWND hwnd) {
    ListBoxState* s = S(hwnd);
    if ((StyleOf(hwnd) & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE | LBS_COMBOBOX)) ||
        s->combo || s->itemHeight <= 0 || s->fitting)
        return;
    RECT c;
    GetClientRect(hwnd, &c);
    // A client height of 50 with rows of 20 leaves 10 over, and the window becomes 10 px lower.
    // The frame keeps its size, so the same number serves for window and client area.
    int rest = c.bottom % s->itemHeight;
    if (rest == 0 || c.bottom < s->itemHeight) return;
    RECT w;
    GetWindowRect(hwnd, &w);
    // SetWindowPos sends WM_SIZE back to this window, whose handler calls this function again; the
    // flag makes that inner call return at once.
    s->fitting = true;
    SetWindowPos(hwnd, HWND(), 0, 0, w.right - w.left, w.bottom - w.top - rest,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    s->fitting = false;
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            // The row height has to be known before the two calls below, which divide by it or
            // count rows with it. An owner-drawn fixed list then takes its owner's height instead.
            S(hwnd)->itemHeight = FontHeight(hwnd);
            if (StyleOf(hwnd) & LBS_OWNERDRAWFIXED) S(hwnd)->itemHeight = Measure(hwnd, 0, 0);
            FitIntegralHeight(hwnd);
            UpdateBar(hwnd);
            return 0;
        case kListSetCombo: {
            ListBoxState* s = S(hwnd);
            s->combo = HWND(static_cast<uint32_t>(wParam));
            // Measured again, because the question now goes to the combo box's parent with the
            // combo box's id, not to the window asked at creation.
            if (StyleOf(hwnd) & LBS_OWNERDRAWFIXED) s->itemHeight = Measure(hwnd, 0, 0);
            return 0;
        }
        case WM_NCDESTROY:
            DropWindowBars(hwnd);
            DropState<ListBoxState>(hwnd);
            break;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_MOUSEACTIVATE:
            // A dropped list is clicked without becoming active: the combo box keeps the focus.
            if (StyleOf(hwnd) & LBS_COMBOBOX) return MA_NOACTIVATE;
            break;
        case WM_SETFONT: {
            ListBoxState* s = S(hwnd);
            s->font = HFONT(static_cast<uint32_t>(wParam));
            // In an owner-drawn list a new font does not change the height the owner chose.
            if (!OwnerDraw(hwnd)) s->itemHeight = FontHeight(hwnd);
            FitIntegralHeight(hwnd);
            if (LOWORD(lParam))
                Redraw(hwnd);
            else
                UpdateBar(hwnd);
            return 0;
        }
        case WM_GETFONT:
            return S(hwnd)->font.value;
        case WM_SIZE:
            FitIntegralHeight(hwnd);
            // The same top is passed on purpose: a taller list has a lower highest top, and
            // ScrollTo clamps to it.
            ScrollTo(hwnd, S(hwnd)->top);
            return 0;
        case WM_ENABLE:
            Redraw(hwnd);
            PaintFrame(hwnd);
            return 0;
        case WM_SETFOCUS:
            // Set before drawing, so that an owner sees the new focus state in the item it is
            // asked to draw.
            S(hwnd)->focused = true;
            DrawNow(hwnd, S(hwnd)->caret, ODA_FOCUS);
            if ((StyleOf(hwnd) & LBS_NOTIFY) && !S(hwnd)->combo) Notify(hwnd, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            S(hwnd)->focused = false;
            DrawNow(hwnd, S(hwnd)->caret, ODA_FOCUS);
            if ((StyleOf(hwnd) & LBS_NOTIFY) && !S(hwnd)->combo) Notify(hwnd, LBN_KILLFOCUS);
            return 0;
        case WM_NCPAINT:
            PaintFrame(hwnd);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            Paint(hwnd, dc);
            EndPaint(hwnd, &ps);
            PaintFrame(hwnd);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            ListBoxState* s = S(hwnd);
            POINT p = PointOf(lParam);
            // The bar is drawn inside the client area, so the list has to sort out clicks on it.
            // They change neither focus nor selection.
            if (HasBar(hwnd) && p.x >= BarArea(hwnd).left) {
                if (s->drag.Press(hwnd, WM_VSCROLL, HWND(), BarArea(hwnd), true,
                                  WindowBar(hwnd, SB_VERT), p)) {
                    SetCapture(hwnd);
                    DrawBar(hwnd);
                }
                return 0;
            }
            if (!s->combo && GetFocus() != hwnd) SetFocus(hwnd);
            int index = ItemAt(hwnd, p);
            if (index >= 0) Select(hwnd, index, true);
            s->pressed = true;
            SetCapture(hwnd);  // the selection follows the mouse outside the list
            if (msg == WM_LBUTTONDBLCLK && index >= 0 && (StyleOf(hwnd) & LBS_NOTIFY) && !s->combo)
                Notify(hwnd, LBN_DBLCLK);
            return 0;
        }
        case WM_MOUSEMOVE: {
            ListBoxState* s = S(hwnd);
            if (s->drag.Active()) {
                s->drag.Move(BarArea(hwnd), true, WindowBar(hwnd, SB_VERT), PointOf(lParam));
                DrawBar(hwnd);
            } else if (s->pressed || s->combo) {
                int index = ItemAt(hwnd, PointOf(lParam));
                if (index >= 0) Select(hwnd, index, s->pressed);
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            ListBoxState* s = S(hwnd);
            // Read and cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here;
            // that handler clears `pressed` and ends a drag as well.
            bool was = s->pressed;
            s->pressed = false;
            bool dragged = s->drag.Active();
            if (dragged) {
                s->drag.Release(WindowBar(hwnd, SB_VERT));
                DrawBar(hwnd);
            }
            if (GetCapture() == hwnd) ReleaseCapture();
            if (dragged) return 0;
            // The combo box hears of a choice only if the press began on the items. It gets the
            // selected index when the button comes up at the level of an item, and -1 when it does
            // not.
            if (s->combo && was)
                SendMessageA(
                    s->combo, kComboListChose,
                    static_cast<WPARAM>(ItemAt(hwnd, PointOf(lParam)) >= 0 ? s->selected : -1), 0);
            return 0;
        }
        case WM_CANCELMODE:
        case WM_CAPTURECHANGED: {
            ListBoxState* s = S(hwnd);
            // Capture can be taken away in mid-drag, in which case no button-up arrives, so the
            // drag and the press are ended here.
            if (s->drag.Active()) s->drag.Release(WindowBar(hwnd, SB_VERT));
            s->pressed = false;
            if (msg == WM_CANCELMODE && GetCapture() == hwnd) ReleaseCapture();
            return 0;
        }
        case WM_KEYDOWN:
            Key(hwnd, wParam);
            return 0;
        case WM_VSCROLL:
            Scroll(hwnd, wParam);
            return 0;
        case WM_MOUSEWHEEL:
            Wheel(hwnd, wParam);
            return 0;

        case LB_ADDSTRING:
            return Insert(hwnd, -1, lParam);
        case LB_INSERTSTRING: {
            int index = static_cast<int>(wParam);
            // Turned into the count here, so Insert appends without sorting even in a sorted list.
            if (index < 0) index = static_cast<int>(S(hwnd)->items.size());
            return Insert(hwnd, index, lParam);
        }
        case LB_DELETESTRING:
            return Delete(hwnd, static_cast<int>(wParam));
        case LB_RESETCONTENT: {
            ListBoxState* s = S(hwnd);
            s->items.clear();
            s->selected = -1;
            s->caret = 0;
            ScrollTo(hwnd, 0);
            Redraw(hwnd);
            return 0;
        }
        case LB_GETCOUNT:
            return static_cast<LRESULT>(S(hwnd)->items.size());
        case LB_SETCURSEL: {
            int index = static_cast<int>(wParam);
            if (index < -1 || index >= static_cast<int>(S(hwnd)->items.size())) return LB_ERR;
            Select(hwnd, index, false);
            // Clearing the selection with -1 returns LB_ERR although it worked.
            return index < 0 ? LB_ERR : index;
        }
        case LB_GETCURSEL:
            return S(hwnd)->selected;
        case LB_GETSEL: {
            int index = static_cast<int>(wParam);
            if (index < 0 || index >= static_cast<int>(S(hwnd)->items.size())) return LB_ERR;
            return index == S(hwnd)->selected;
        }
        case LB_SETCARETINDEX: {
            int index = static_cast<int>(wParam);
            if (index < 0 || index >= static_cast<int>(S(hwnd)->items.size())) return LB_ERR;
            int old = S(hwnd)->caret;
            S(hwnd)->caret = index;
            DrawNow(hwnd, old, ODA_FOCUS);
            DrawNow(hwnd, index, ODA_FOCUS);
            EnsureVisible(hwnd, index);
            return LB_OKAY;
        }
        case LB_GETCARETINDEX:
            return S(hwnd)->caret;
        case LB_SETITEMDATA: {
            ListBoxState* s = S(hwnd);
            int index = static_cast<int>(wParam);
            if (index < 0 || index >= static_cast<int>(s->items.size())) return LB_ERR;
            s->items[index].data = static_cast<ULONG_PTR>(lParam);
            return TRUE;
        }
        case LB_GETITEMDATA: {
            ListBoxState* s = S(hwnd);
            int index = static_cast<int>(wParam);
            if (index < 0 || index >= static_cast<int>(s->items.size())) return LB_ERR;
            return static_cast<LRESULT>(s->items[index].data);
        }
        case LB_GETTEXT: {
            ListBoxState* s = S(hwnd);
            int index = static_cast<int>(wParam);
            if (index < 0 || index >= static_cast<int>(s->items.size()) || lParam == 0)
                return LB_ERR;
            // A list without strings hands out the item's value and its size in bytes.
            if (!HasStrings(hwnd)) {
                std::memcpy(reinterpret_cast<void*>(lParam), &s->items[index].data,
                            sizeof(ULONG_PTR));
                return sizeof(ULONG_PTR);
            }
            const std::string& t = s->items[index].text;
            // Copies the closing NUL as well, so the caller's buffer needs one byte more than
            // LB_GETTEXTLEN reports.
            std::memcpy(reinterpret_cast<char*>(lParam), t.c_str(), t.size() + 1);
            return static_cast<LRESULT>(t.size());
        }
        case LB_GETTEXTLEN: {
            ListBoxState* s = S(hwnd);
            int index = static_cast<int>(wParam);
            if (index < 0 || index >= static_cast<int>(s->items.size())) return LB_ERR;
            return HasStrings(hwnd) ? static_cast<LRESULT>(s->items[index].text.size())
                                    : static_cast<LRESULT>(sizeof(ULONG_PTR));
        }
        case LB_FINDSTRINGEXACT:
            return FindExact(hwnd, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam));
        case LB_GETTOPINDEX:
            return S(hwnd)->top;
        case LB_SETTOPINDEX: {
            int index = static_cast<int>(wParam);
            // Index 0 is accepted even when the list is empty.
            if (index < 0 || (index >= static_cast<int>(S(hwnd)->items.size()) && index > 0))
                return LB_ERR;
            ScrollTo(hwnd, index);
            DrawBar(hwnd);
            return LB_OKAY;
        }
        case LB_GETITEMRECT: {
            int index = static_cast<int>(wParam);
            if (index < 0 || index >= static_cast<int>(S(hwnd)->items.size()) || lParam == 0)
                return LB_ERR;
            *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, index);
            return LB_OKAY;
        }
        case LB_SETITEMHEIGHT: {
            ListBoxState* s = S(hwnd);
            int height = static_cast<short>(LOWORD(lParam));
            if (height < 0 || height > kMaxItemHeight) return LB_ERR;
            // With variable heights wParam names the one item to change; otherwise it is ignored
            // and the height holds for all rows.
            if (Variable(hwnd)) {
                int index = static_cast<int>(wParam);
                if (index < 0 || index >= static_cast<int>(s->items.size())) return LB_ERR;
                s->items[index].height = height;
            } else {
                s->itemHeight = height;
                FitIntegralHeight(hwnd);
            }
            // Other heights mean another highest top, so the present one is clamped again.
            ScrollTo(hwnd, s->top);
            Redraw(hwnd);
            return LB_OKAY;
        }
        case LB_GETITEMHEIGHT: {
            ListBoxState* s = S(hwnd);
            if (!Variable(hwnd)) return s->itemHeight;
            int index = static_cast<int>(wParam);
            if (index < 0 || index >= static_cast<int>(s->items.size())) return LB_ERR;
            return s->items[index].height;
        }
        case LB_ITEMFROMPOINT: {
            int index = ItemAt(hwnd, PointOf(lParam));
            // A 1 in the high word says that no item lies at the point, with the last index in the
            // low word: 4 for five items, 0 for none.
            return index >= 0
                       ? index
                       : MAKELONG(std::max<int>(0, static_cast<int>(S(hwnd)->items.size()) - 1), 1);
        }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterListBoxClass() {
    // One window procedure serves both classes. The dropped list has CS_SAVEBITS, which lets the
    // system keep the pixels it covers and put them back when it closes.
    RegisterControlClass("ListBox", ListBoxProc, CS_DBLCLKS | CS_PARENTDC);
    RegisterControlClass("ComboLBox", ListBoxProc, CS_DBLCLKS | CS_SAVEBITS);
}

}  // namespace qw::user::controls
