// One open level of a popup menu: its items as they were when it opened, where each
// lies in the menu window, which one is highlighted, and the window (class "#32768")
// that shows it. Layout (MenuLayout.cpp), drawing (MenuPainter.cpp) and the window
// (MenuWindow.cpp) work on it; the tracking loop (MenuTracker.cpp) owns the levels.
#pragma once

#include <windef.h>
#include <wingdi.h>
#include <winuser.h>

#include <string>
#include <vector>

#include "kernel/MenuTable.h"

namespace qw::user::menu {

// The frame around the items, in pixels on each side.
constexpr int kBorder = 3;
// The look of items that the menu draws itself: the check mark's column left of the
// text, the submenu arrow's right of it.
constexpr int kCheckColumn = 20;
constexpr int kArrowColumn = 16;

struct Level {
    HMENU menu{};
    HWND window{};
    HWND owner{};
    HFONT font{};          // the menu font, shared by every level of one tracking
    int openedFrom = -1;   // the parent level's item that opened it; -1 for the first
    int selected = -1;     // the highlighted item, -1 for none
    bool painted = false;  // WM_PAINT has drawn it whole once
    std::vector<menus::Item> items;
    std::vector<RECT> rects;  // each item's rectangle in the window's client area
    SIZE size{};              // the window's size
    int acceleratorX = 0;     // where accelerator texts start, from an item's left
};

bool IsSeparator(const menus::Item& item);
// Highlighted by the keyboard or the mouse: anything but a separator.
bool Selectable(const menus::Item& item);
// Chosen by a click or Enter: an enabled item that opens no submenu.
bool Choosable(const menus::Item& item);
// The text before the tab and the accelerator text after it, in the ANSI code page.
void SplitText(const menus::Item& item, std::string* label, std::string* accelerator);

// Lays the items out: owner-drawn items measured by the owner (WM_MEASUREITEM, once per
// item each time its level opens), the others by their text in the menu font.
void Layout(Level* level);
// The item under `client` (client coordinates), -1 for none.
int ItemAt(const Level& level, POINT client);

// Where a level of `size` goes on the screen: at (x, y) as TPM_* align it, moved to the
// other side of the point (or of `exclude`) when it would leave the screen.
POINT PlaceFirst(SIZE size, int x, int y, UINT flags, const RECT* exclude);
// Beside the parent level's item `item`, right of the parent window, or left of it
// when there is no room on the right.
POINT PlaceSubmenu(SIZE size, const RECT& parentWindow, const RECT& itemRect);
RECT Screen();

// Draws the whole level (frame and every item) into `dc`.
void PaintLevel(const Level& level, HDC dc);
// Draws one item: owner-drawn items through WM_DRAWITEM to the owner with `action`.
void PaintItem(const Level& level, int index, HDC dc, UINT action);

}  // namespace qw::user::menu
