// The menus of this process: what LoadMenuA made, for the calls that read and change
// them and for whoever draws them. A menu's handle is valid until DestroyMenu.
#pragma once

#include <wintypes.h>

#include <string>
#include <vector>

#include "kernel/MenuTemplate.h"

namespace qw::menus {

struct Item {
    UINT type = 0;   // MFT_ bits
    UINT state = 0;  // MFS_ bits
    UINT id = 0;
    std::u16string text;
    HMENU popup{};  // the submenu an item opens
    DWORD helpId = 0;
};

// A menu made from a template's items (its popups become menus of their own).
HMENU NewMenu(const std::vector<TemplateItem>& items);

// A copy of the menu's items; false when `menu` is no menu.
bool Items(HMENU menu, std::vector<Item>* items);

}  // namespace qw::menus
