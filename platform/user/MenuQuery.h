// How another process finds an item of an open popup menu, to move there and click as a
// person would (quellwatt ui menu): WM_COPYDATA to any menu window (class "#32768") of the
// tracking, with `dwData` saying what names the item. The answer is where to click:
// MAKELONG(x, y) in screen coordinates, with kOpensSubmenu when the item lies in a submenu
// that the item at that point opens (click there, then ask again); 0 when the open menu
// holds no such item.
#pragma once

#include <windef.h>

namespace qw::user::menu {

constexpr ULONG_PTR kFindByText = 0x514D5401;  // lpData: the item's text without "&", ANSI
constexpr ULONG_PTR kFindById = 0x514D5402;    // lpData: the command id, a DWORD
constexpr DWORD kOpensSubmenu = 0x80000000;

inline POINT QueryPoint(DWORD answer) {
    return POINT{static_cast<LONG>(answer & 0x7FFF), static_cast<LONG>((answer >> 16) & 0x7FFF)};
}

}  // namespace qw::user::menu
