// What the combo box needs of the list box it drops: the list tells its combo of the
// clicks that choose an item, and answers the item height it draws with.
#pragma once

#include <winuser.h>

namespace qw::user::controls {

// Private messages between a combo box and its drop-down list ("ComboLBox").
constexpr UINT kListSetCombo = WM_USER + 0x300;    // wParam: the combo's HWND value
constexpr UINT kComboListChose = WM_USER + 0x301;  // to the combo: wParam the item, or -1

}  // namespace qw::user::controls
