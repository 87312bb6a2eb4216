// Drawing a popup menu: the frame, and each item either in the menu's own look (the
// system menu colours, check mark, separator, submenu arrow, "&" underlines, the
// accelerator after a tab) or by its owner through WM_DRAWITEM.
#include "user/MenuLevel.h"

namespace qw::user::menu {
namespace {

// LineTo leaves out the end point, so the pixel at (x1, y1) stays undrawn; the tick and the arrow
// below count on that.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// The brush belongs to the system and is shared, so it is not deleted here, unlike the brushes and
// pens made with Create calls.
void Fill(HDC dc, const RECT& r, int color) {
    FillRect(dc, &r, GetSysColorBrush(color));
}

// A raised frame: light outside top-left, dark bottom-right, the menu colour inside.
void PaintFrame(const Level& level, HDC dc) {
    // The fills overlap and their order matters: each leaves a one-pixel strip of the one before.
    // With w = 100, the dark shadow survives in column 99, the light in column 0, the button
    // shadow in column 98, the highlight in column 1, and the menu colour fills columns 2 to 97.
    LONG w = level.size.cx, h = level.size.cy;
    Fill(dc, RECT{0, 0, w, h}, COLOR_3DDKSHADOW);
    Fill(dc, RECT{0, 0, w - 1, h - 1}, COLOR_3DLIGHT);
    Fill(dc, RECT{1, 1, w - 1, h - 1}, COLOR_BTNSHADOW);
    Fill(dc, RECT{1, 1, w - 2, h - 2}, COLOR_BTNHIGHLIGHT);
    Fill(dc, RECT{2, 2, w - 2, h - 2}, COLOR_MENU);
}

void PaintCheck(HDC dc, const RECT& r, bool radio, COLORREF color) {
    int cx = r.left + kCheckColumn / 2, cy = (r.top + r.bottom) / 2;
    if (radio) {
        HBRUSH brush = CreateSolidBrush(color);
        RECT dot{cx - 3, cy - 2, cx + 3, cy + 4};
        FillRect(dc, &dot, brush);
        DeleteObject(brush);
        return;
    }
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    for (int i = 0; i < 3; ++i) {  // a tick three pixels thick
        Line(dc, cx - 3, cy - 1 + i, cx - 1, cy + 1 + i);
        Line(dc, cx - 1, cy + 1 + i, cx + 4, cy - 4 + i);
    }
    // A pen must be out of the DC before it is deleted, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void PaintArrow(HDC dc, const RECT& r, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    int x = r.right - kArrowColumn / 2 - 2, cy = (r.top + r.bottom) / 2;
    // Each column is two pixels shorter than the one before: 7, 5, 3 and 1 pixels, which gives a
    // solid triangle pointing right.
    for (int i = 0; i < 4; ++i) Line(dc, x + i, cy - 3 + i, x + i, cy + 4 - i);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void PaintOwn(const Level& level, const menus::Item& item, const RECT& r, bool selected, HDC dc) {
    if (IsSeparator(item)) {
        Fill(dc, r, COLOR_MENU);
        // A dark line over a light one looks etched. For an item from y = 0 to 8 the dark row is 3
        // and the light row is 4.
        int y = (r.top + r.bottom) / 2 - 1;
        Fill(dc, RECT{r.left + 1, y, r.right - 1, y + 1}, COLOR_BTNSHADOW);
        Fill(dc, RECT{r.left + 1, y + 1, r.right - 1, y + 2}, COLOR_BTNHIGHLIGHT);
        return;
    }
    bool grayed = (item.state & (MF_GRAYED | MF_DISABLED)) != 0;
    Fill(dc, r, selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    // Gray wins over the highlight for the text, while the background still shows the selection,
    // so a grayed item can be highlighted and yet look unavailable.
    COLORREF text = GetSysColor(grayed     ? COLOR_GRAYTEXT
                                : selected ? COLOR_HIGHLIGHTTEXT
                                           : COLOR_MENUTEXT);
    if (item.state & MFS_CHECKED) PaintCheck(dc, r, (item.type & MFT_RADIOCHECK) != 0, text);
    if (item.popup) PaintArrow(dc, r, text);
    std::string label, accelerator;
    SplitText(item, &label, &accelerator);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    RECT labelRect{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
    // Without DT_NOPREFIX, DrawTextA turns "&" into an underline, so the label has to arrive with
    // its "&" still in it.
    DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &labelRect,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!accelerator.empty()) {
        // The offset comes from the level, not from the item, so the accelerators of all items
        // start in one column.
        RECT acceleratorRect{r.left + level.acceleratorX, r.top, r.right - kArrowColumn, r.bottom};
        DrawTextA(dc, accelerator.c_str(), static_cast<int>(accelerator.size()), &acceleratorRect,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
}

UINT OwnerState(const menus::Item& item, bool selected) {
    UINT state = selected ? ODS_SELECTED : 0;
    if (item.state & MFS_CHECKED) state |= ODS_CHECKED;
    if (item.state & MF_GRAYED) state |= ODS_GRAYED;
    if (item.state & MF_DISABLED) state |= ODS_DISABLED;
    return state;
}

}  // namespace

// `index` must be valid in both `items` and `rects`. The highlight is read from `level.selected`,
// so a caller that moves the selection has to store it before repainting the old and the new item.
void PaintItem(const Level& level, int index, HDC dc, UINT action) {
    const menus::Item& item = level.items[static_cast<size_t>(index)];
    const RECT& r = level.rects[static_cast<size_t>(index)];
    bool selected = index == level.selected;
    HGDIOBJ oldFont = SelectObject(dc, level.font);
    if (item.type & MFT_OWNERDRAW) {
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
        // An item that opens a submenu is identified by the submenu's handle instead of a command
        // id, and the window field carries the menu handle, as WM_DRAWITEM defines for menus. The
        // structure may live on the stack because SendMessageA returns only after the owner has
        // handled it.
        DRAWITEMSTRUCT dis{ODT_MENU,
                           0,
                           item.popup ? static_cast<UINT>(item.popup) : item.id,
                           action,
                           OwnerState(item, selected),
                           HWND(static_cast<uint32_t>(level.menu)),
                           dc,
                           r,
                           item.data};
        SendMessageA(level.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    } else {
        PaintOwn(level, item, r, selected, dc);
    }
    SelectObject(dc, oldFont);
}

void PaintLevel(const Level& level, HDC dc) {
    // The frame also fills the whole inside, so it has to come before the items.
    PaintFrame(level, dc);
    for (size_t i = 0; i < level.items.size(); ++i)
        PaintItem(level, static_cast<int>(i), dc, ODA_DRAWENTIRE);
}

}  // namespace qw::user::menu
