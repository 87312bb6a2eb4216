// GetMenuItemInfoA and SetMenuItemInfoA: an item's fields by MIIM_ mask. A structure of
// neither known size (with or without hbmpItem) is ERROR_INVALID_PARAMETER, a bad menu
// ERROR_INVALID_MENU_HANDLE, an item that is not there ERROR_MENU_ITEM_NOT_FOUND.
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "kernel/CodePage.h"
#include "kernel/MenuTable.h"

using namespace qw;
using namespace qw::menus;

namespace {

// The older structure ends before hbmpItem, and so does what MIIM_BITMAP cannot use.
constexpr UINT kShortSize = offsetof(MENUITEMINFOA, hbmpItem);

// The item that `item` names, with the last error set when the call cannot go on.
bool Named(HMENU menu, UINT item, BOOL byPosition, UINT size, Place* place) {
    if (size != sizeof(MENUITEMINFOA) && size != kShortSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (Find(menu) == nullptr) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return false;
    }
    if (!Locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, place)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return false;
    }
    return true;
}

bool IsText(const Item& item) {
    return !(item.type & (MFT_BITMAP | MFT_OWNERDRAW | MFT_SEPARATOR));
}

// As GetMenuStringA: cut to the buffer with its terminator, cch the characters copied;
// with no buffer cch is the text's length.
void CopyText(const std::u16string& text, MENUITEMINFOA* info) {
    std::string ansi = codepage::WideToAnsi(text);
    if (info->dwTypeData == nullptr || info->cch == 0) {
        info->cch = static_cast<UINT>(ansi.size());
        return;
    }
    size_t n = std::min<size_t>(ansi.size(), info->cch - 1);
    std::memcpy(info->dwTypeData, ansi.data(), n);
    info->dwTypeData[n] = '\0';
    info->cch = static_cast<UINT>(n);
}

}  // namespace

BOOL WINAPI GetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOA lpmii) {
    if (lpmii == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(StoreLock());
    Place place;
    if (!Named(hmenu, item, fByPosition, lpmii->cbSize, &place)) return FALSE;
    const Item& found = place.item();
    UINT mask = lpmii->fMask;
    if (mask & (MIIM_FTYPE | MIIM_TYPE)) lpmii->fType = found.type;
    if (mask & MIIM_STATE) lpmii->fState = found.state;
    if (mask & MIIM_ID) lpmii->wID = found.id;
    if (mask & MIIM_SUBMENU) lpmii->hSubMenu = found.popup;
    if (mask & MIIM_CHECKMARKS) {
        lpmii->hbmpChecked = found.checked;
        lpmii->hbmpUnchecked = found.unchecked;
    }
    if (mask & MIIM_DATA) lpmii->dwItemData = found.data;
    if ((mask & MIIM_BITMAP) && lpmii->cbSize == sizeof(MENUITEMINFOA))
        lpmii->hbmpItem = found.bitmap;
    if (mask & MIIM_STRING) {
        CopyText(found.text, lpmii);
    } else if (mask & MIIM_TYPE) {
        // The old mask: dwTypeData is what the type says it is.
        if (IsText(found))
            CopyText(found.text, lpmii);
        else if (found.type & MFT_BITMAP)
            lpmii->dwTypeData = reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(found.bitmap.value));
        else
            lpmii->cch = 0;
    }
    return TRUE;
}

BOOL WINAPI SetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOA lpmii) {
    if (lpmii == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UINT mask = lpmii->fMask;
    // MIIM_TYPE sets what the newer masks set one by one; both at once mean nothing.
    if ((mask & MIIM_TYPE) && (mask & (MIIM_FTYPE | MIIM_STRING | MIIM_BITMAP))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(StoreLock());
    Place place;
    if (!Named(hmenu, item, fByPositon, lpmii->cbSize, &place)) return FALSE;
    if ((mask & MIIM_SUBMENU) && lpmii->hSubMenu && Find(lpmii->hSubMenu) == nullptr) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    Item& found = place.item();
    if (mask & MIIM_FTYPE) found.type = lpmii->fType;
    if (mask & MIIM_TYPE) {
        found.type = lpmii->fType;
        found.text.clear();
        if (found.type & MFT_BITMAP)
            found.bitmap = HBITMAP(reinterpret_cast<ULONG_PTR>(lpmii->dwTypeData));
        else if (IsText(found) && lpmii->dwTypeData != nullptr)
            found.text = codepage::AnsiToWide(lpmii->dwTypeData);
    }
    if (mask & MIIM_STRING)
        found.text = lpmii->dwTypeData ? codepage::AnsiToWide(lpmii->dwTypeData) : std::u16string();
    if (mask & MIIM_STATE) found.state = lpmii->fState;
    if (mask & MIIM_ID) found.id = lpmii->wID;
    if (mask & MIIM_SUBMENU) found.popup = lpmii->hSubMenu;
    if (mask & MIIM_CHECKMARKS) {
        found.checked = lpmii->hbmpChecked;
        found.unchecked = lpmii->hbmpUnchecked;
    }
    if (mask & MIIM_DATA) found.data = lpmii->dwItemData;
    if ((mask & MIIM_BITMAP) && lpmii->cbSize == sizeof(MENUITEMINFOA))
        found.bitmap = lpmii->hbmpItem;
    return TRUE;
}
