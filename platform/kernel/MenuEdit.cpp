// CreateMenu, CreatePopupMenu and the calls that change a menu's items by MF_ flags:
// AppendMenuA, InsertMenuA, ModifyMenuA, RemoveMenu, DeleteMenu, CheckMenuItem,
// EnableMenuItem. A bad menu is ERROR_INVALID_MENU_HANDLE, an item that is not there
// ERROR_MENU_ITEM_NOT_FOUND; CheckMenuItem and EnableMenuItem answer -1 for it instead.
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include <algorithm>

#include "kernel/CodePage.h"
#include "kernel/MenuTable.h"

using namespace qw;
using namespace qw::menus;

namespace {

constexpr UINT kTypeFlags =
    MF_BITMAP | MF_MENUBARBREAK | MF_MENUBREAK | MF_OWNERDRAW | MF_SEPARATOR | MF_RIGHTJUSTIFY;
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;

// An item as MF_ flags describe it. With MF_POPUP the number is the submenu's handle, kept
// as the item's number too, as Windows keeps it; with MF_OWNERDRAW the pointer is the item
// data, with MF_BITMAP a bitmap's handle, otherwise the text (a separator has none).
// False, with the last error, for MF_POPUP naming no menu.
bool FromFlags(UINT flags, UINT_PTR id, LPCSTR content, Item* item) {
    item->type = flags & kTypeFlags;
    item->state = flags & kStateFlags;
    item->id = static_cast<UINT>(id);
    if (flags & MF_POPUP) {
        HMENU popup(static_cast<uint32_t>(id));
        if (Find(popup) == nullptr) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return false;
        }
        item->popup = popup;
    }
    if (flags & MF_OWNERDRAW)
        item->data = reinterpret_cast<ULONG_PTR>(content);
    else if (flags & MF_BITMAP)
        item->bitmap = HBITMAP(reinterpret_cast<ULONG_PTR>(content));
    else if (!(flags & MF_SEPARATOR) && content != nullptr)
        item->text = codepage::AnsiToWide(content);
    return true;
}

// The item `position` names under `flags`, with the last error set when there is none.
bool Named(HMENU menu, UINT position, UINT flags, Place* place) {
    if (Find(menu) == nullptr) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return false;
    }
    if (!Locate(menu, position, flags, place)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return false;
    }
    return true;
}

HMENU NewEmpty() {
    std::lock_guard guard(StoreLock());
    return Add({});
}

// Takes the item out of its menu; DeleteMenu destroys the submenu it opens, RemoveMenu
// leaves that to the caller.
BOOL Take(HMENU menu, UINT position, UINT flags, bool destroy) {
    std::lock_guard guard(StoreLock());
    Place place;
    if (!Named(menu, position, flags, &place)) return FALSE;
    HMENU popup = place.item().popup;
    place.items->erase(place.items->begin() + static_cast<std::ptrdiff_t>(place.index));
    if (destroy && popup) Destroy(popup);
    return TRUE;
}

// The item's state bits in `mask` before they become `bits`; -1 when there is no item.
DWORD SetState(HMENU menu, UINT position, UINT flags, UINT mask, UINT bits) {
    std::lock_guard guard(StoreLock());
    if (Find(menu) == nullptr) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return static_cast<DWORD>(-1);
    }
    Place place;
    if (!Locate(menu, position, flags, &place)) return static_cast<DWORD>(-1);
    Item& item = place.item();
    DWORD before = item.state & mask;
    item.state = (item.state & ~mask) | (bits & mask);
    return before;
}

}  // namespace

HMENU WINAPI CreateMenu(void) {
    return NewEmpty();
}

HMENU WINAPI CreatePopupMenu(void) {
    return NewEmpty();
}

BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
    return InsertMenuA(hMenu, static_cast<UINT>(-1), uFlags | MF_BYPOSITION, uIDNewItem, lpNewItem);
}

// Before the item named; by position one past the last (-1 as Windows documents it)
// appends.
BOOL WINAPI InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem,
                        LPCSTR lpNewItem) {
    std::lock_guard guard(StoreLock());
    std::vector<Item>* items = Find(hMenu);
    if (items == nullptr) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    Item item;
    if (!FromFlags(uFlags, uIDNewItem, lpNewItem, &item)) return FALSE;
    Place place{items, items->size()};
    if (uFlags & MF_BYPOSITION) {
        place.index = std::min<size_t>(uPosition, items->size());
    } else if (!Named(hMenu, uPosition, uFlags, &place)) {
        return FALSE;
    }
    place.items->insert(place.items->begin() + static_cast<std::ptrdiff_t>(place.index),
                        std::move(item));
    return TRUE;
}

// The item is replaced as a whole; a submenu it opened and no longer opens is destroyed,
// as Windows documents.
BOOL WINAPI ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem,
                        LPCSTR lpNewItem) {
    std::lock_guard guard(StoreLock());
    Place place;
    if (!Named(hMnu, uPosition, uFlags, &place)) return FALSE;
    Item item;
    if (!FromFlags(uFlags, uIDNewItem, lpNewItem, &item)) return FALSE;
    Item& old = place.item();
    item.helpId = old.helpId;
    item.checked = old.checked;
    item.unchecked = old.unchecked;
    HMENU gone = old.popup != item.popup ? old.popup : HMENU();
    old = std::move(item);
    if (gone) Destroy(gone);
    return TRUE;
}

BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
    return Take(hMenu, uPosition, uFlags, false);
}

BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
    return Take(hMenu, uPosition, uFlags, true);
}

// MF_CHECKED or MF_UNCHECKED before; -1 (0xFFFFFFFF) when there is no such item.
DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
    return SetState(hMenu, uIDCheckItem, uCheck, MF_CHECKED, uCheck);
}

// The MF_GRAYED and MF_DISABLED bits before; -1 when there is no such item.
BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
    return static_cast<BOOL>(
        SetState(hMenu, uIDEnableItem, uEnable, MF_GRAYED | MF_DISABLED, uEnable));
}
