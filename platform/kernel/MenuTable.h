// The menus of this process: what LoadMenuA, CreateMenu and CreatePopupMenu made, for the
// calls that read and change them and for whoever draws them. A menu's handle is valid
// until DestroyMenu.
#pragma once

#include <wintypes.h>

#include <cstddef>
#include <mutex>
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
    ULONG_PTR data = 0;  // the owner's item data (an owner-drawn item's itemData)
    HBITMAP bitmap{};    // MFT_BITMAP's picture, MIIM_BITMAP's
    HBITMAP checked{};
    HBITMAP unchecked{};
};

// A menu made from a template's items (its popups become menus of their own).
HMENU NewMenu(const std::vector<TemplateItem>& items);

// A copy of the menu's items; false when `menu` is no menu.
bool Items(HMENU menu, std::vector<Item>* items);

// The store itself, for the calls that change menus. Every function below wants the lock
// held; a Place stays valid only while it is.
std::recursive_mutex& StoreLock();
std::vector<Item>* Find(HMENU menu);
HMENU Add(std::vector<Item> items);
// The menu and, as DestroyMenu does, the submenus its items open.
void Destroy(HMENU menu);

struct Place {
    std::vector<Item>* items = nullptr;  // the menu holding the item
    size_t index = 0;
    Item& item() const { return (*items)[index]; }
};
// The item a call names: by position in `menu` (MF_BYPOSITION), or by command number in
// `menu` and, as Windows searches, its submenus.
bool Locate(HMENU menu, UINT item, UINT flags, Place* place);

}  // namespace qw::menus
