// The process's menus, LoadMenuA, LoadMenuIndirectA and the calls that read a menu:
// GetSubMenu, GetMenuItemCount, GetMenuItemID, GetMenuState, GetMenuStringA; IsMenu,
// DestroyMenu. The calls that change one are in MenuEdit.cpp and MenuItemInfo.cpp.
#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <winerror.h>
#include <winuser.h>

#include <cstring>
#include <map>
#include <mutex>

#include "kernel/CodePage.h"
#include "kernel/MenuTable.h"
#include "kernel/ResourceDirectory.h"
#include "kernel/UserHandles.h"

namespace qw::menus {
namespace {

// Keeps every menu of the process in one map from handle number to item list, and answers the
// calls that load, read and destroy menus. A submenu is an entry of its own: the item opening it
// holds just its handle, so following one means another Find. Loading parses a template into a
// TemplateItem tree, which Make turns into linked entries. The public calls take StoreLock before
// they look anything up, because Find and Locate hand out pointers into the map and not copies.
struct State {
    std::recursive_mutex lock;
    std::map<uint32_t, std::vector<Item>> menus;
};

// Allocated once and never deleted, so the lock and the map are still usable by code that runs
// during static destruction.
State& state() {
    static State* s = new State;
    return *s;
}

constexpr int kMaxDepth = 16;

// Works from the innermost popup outwards: each submenu is stored first and its handle put in the
// item that opens it, so a menu enters the store with its links complete.
HMENU Make(const std::vector<TemplateItem>& items) {
    std::vector<Item> made;
    for (const TemplateItem& t : items) {
        Item item;
        item.type = t.type;
        item.state = t.state;
        item.id = t.id;
        item.text = t.text;
        item.helpId = t.helpId;
        if (t.popup) item.popup = Make(t.items);
        made.push_back(std::move(item));
    }
    std::lock_guard guard(StoreLock());
    return Add(std::move(made));
}

// Depth-first search in item order. The depth limit also ends the search when a menu has been
// linked, directly or through others, into itself.
bool LocateIn(HMENU menu, UINT id, int depth, Place* place) {
    std::vector<Item>* items = Find(menu);
    if (items == nullptr || depth > kMaxDepth) return false;
    for (size_t i = 0; i < items->size(); ++i) {
        const Item& item = (*items)[i];
        // The submenu is searched before the item's own number is compared, so if a popup item and
        // an entry inside it both have number 100, the inner entry is found.
        if (item.popup && LocateIn(item.popup, id, depth + 1, place)) return true;
        if (item.id == id) {
            *place = Place{items, i};
            return true;
        }
    }
    return false;
}

}  // namespace

std::recursive_mutex& StoreLock() {
    return state().lock;
}

// The pointer survives the adding of other menus, since map nodes do not move, but not the erasing
// of this one.
std::vector<Item>* Find(HMENU menu) {
    State& s = state();
    auto it = s.menus.find(menu.value);
    return it == s.menus.end() ? nullptr : &it->second;
}

// emplace leaves an existing entry alone, so this relies on NewUserHandle giving a number not yet
// in the map.
HMENU Add(std::vector<Item> items) {
    uint32_t handle = NewUserHandle();
    state().menus.emplace(handle, std::move(items));
    return HMENU(handle);
}

void Destroy(HMENU menu) {
    std::vector<Item>* items = Find(menu);
    if (items == nullptr) return;
    // The items are moved out and the entry erased before the submenus are visited. A menu that
    // links back to this one then finds nothing and returns, where it would otherwise recurse
    // without end.
    std::vector<Item> gone = std::move(*items);
    state().menus.erase(menu.value);
    for (const Item& item : gone)
        if (item.popup) Destroy(item.popup);
}

bool Locate(HMENU menu, UINT item, UINT flags, Place* place) {
    std::vector<Item>* items = Find(menu);
    if (items == nullptr) return false;
    if (flags & MF_BYPOSITION) {
        if (item >= items->size()) return false;
        *place = Place{items, item};
        return true;
    }
    return LocateIn(menu, item, 0, place);
}

HMENU NewMenu(const std::vector<TemplateItem>& items) {
    return Make(items);
}

// The copy can be used without the lock, but its popup handles still name the live menus.
bool Items(HMENU menu, std::vector<Item>* items) {
    std::lock_guard guard(StoreLock());
    std::vector<Item>* found = Find(menu);
    if (found == nullptr) return false;
    *items = *found;
    return true;
}

}  // namespace qw::menus

using namespace qw;
using namespace qw::menus;

namespace {

// Parsing finishes before anything is stored, so a malformed template leaves no partly built menu
// behind.
HMENU FromTemplate(const BYTE* data, size_t size) {
    std::vector<TemplateItem> items;
    if (!ReadMenuTemplate(data, size, &items)) {
        SetLastError(ERROR_INVALID_DATA);
        return HMENU();
    }
    return NewMenu(items);
}

// The result points into the store, not into the local Place, so it holds only while the lock is
// held and the menu is unchanged.
const Item* Named(HMENU menu, UINT item, UINT flags) {
    Place place;
    return Locate(menu, item, flags, &place) ? &place.item() : nullptr;
}

}  // namespace

HMENU WINAPI LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName) {
    HMODULE module = hInstance ? hInstance : GetModuleHandleA(nullptr);
    resources::Found found;
    if (DWORD error =
            resources::Find(module, resources::ResId::Number(4),
                            lpMenuName ? resources::ResIdFromArgument(lpMenuName) : std::nullopt,
                            std::nullopt, &found)) {
        SetLastError(error);
        return HMENU();
    }
    return FromTemplate(found.entry.data, found.entry.size);
}

// The template carries no size: it is read until its last item, as Windows reads it.
HMENU WINAPI LoadMenuIndirectA(const MENUTEMPLATEA* lpMenuTemplate) {
    if (lpMenuTemplate == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HMENU();
    }
    // Just an upper bound for the reader; parsing normally ends at the item marked MF_END.
    return FromTemplate(static_cast<const BYTE*>(lpMenuTemplate), 0x10000);
}

BOOL WINAPI IsMenu(HMENU hMenu) {
    std::lock_guard guard(StoreLock());
    return Find(hMenu) != nullptr;
}

BOOL WINAPI DestroyMenu(HMENU hMenu) {
    std::lock_guard guard(StoreLock());
    // Checked here because Destroy silently ignores an unknown handle.
    if (Find(hMenu) == nullptr) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    Destroy(hMenu);
    return TRUE;
}

HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos) {
    std::lock_guard guard(StoreLock());
    std::vector<Item>* items = Find(hMenu);
    if (items == nullptr) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return HMENU();
    }
    // The sign is tested before the cast, which would turn a negative position into a huge one. An
    // item without a submenu also yields a null handle.
    if (nPos < 0 || static_cast<size_t>(nPos) >= items->size()) return HMENU();
    return (*items)[static_cast<size_t>(nPos)].popup;
}

int WINAPI GetMenuItemCount(HMENU hMenu) {
    std::lock_guard guard(StoreLock());
    std::vector<Item>* items = Find(hMenu);
    if (items == nullptr) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return -1;
    }
    return static_cast<int>(items->size());
}

// -1 for an item that opens a submenu, or no item at that position.
UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos) {
    std::lock_guard guard(StoreLock());
    const Item* item = nPos < 0 ? nullptr : Named(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
    if (item == nullptr || item->popup) return static_cast<UINT>(-1);
    return item->id;
}

// The item's MF_ state and type bits; for a submenu MF_POPUP and its item count in the
// high byte of the low word. -1 when there is no such item.
UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
    std::lock_guard guard(StoreLock());
    if (Find(hMenu) == nullptr) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return static_cast<UINT>(-1);
    }
    const Item* item = Named(hMenu, uId, uFlags);
    if (item == nullptr) return static_cast<UINT>(-1);
    UINT bits = item->type | item->state;
    if (!item->popup) return bits;
    std::vector<Item>* inner = Find(item->popup);
    // A submenu destroyed through its own handle leaves that handle in the item; it counts as
    // empty here.
    UINT count = inner ? static_cast<UINT>(inner->size()) : 0;
    // The mask keeps higher type bits such as MF_SEPARATOR (0x800) out of the count. A checked
    // item opening three entries gives 0x300 | 0x08 | 0x10 = 0x318.
    return (count << 8) | (bits & 0xFF) | MF_POPUP;
}

// The characters copied without the terminator (the text's length for a null buffer),
// in the ANSI code page; 0 when there is no such item.
int WINAPI GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags) {
    // Copied under the lock so that the conversion and the write to the caller's buffer happen
    // after its release.
    std::u16string text;
    {
        std::lock_guard guard(StoreLock());
        if (Find(hMenu) == nullptr) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return 0;
        }
        const Item* item = Named(hMenu, uIDItem, flags);
        if (item == nullptr) return 0;
        text = item->text;
    }
    std::string ansi = codepage::WideToAnsi(text);
    if (lpString == nullptr) return static_cast<int>(ansi.size());
    // Without this, cchMax - 1 would wrap to a huge size_t for 0 and the whole text would be
    // copied.
    if (cchMax <= 0) return 0;
    // One place is kept for the terminator: "Open" with cchMax 4 is stored as "Ope" and 3 is
    // returned; with cchMax 1 only the terminator is written.
    size_t n = std::min(ansi.size(), static_cast<size_t>(cchMax - 1));
    std::memcpy(lpString, ansi.data(), n);
    lpString[n] = '\0';
    return static_cast<int>(n);
}
