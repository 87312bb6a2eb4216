// Menu templates (RT_MENU) as resource compilers write them: the standard form
// (MENUITEMTEMPLATEHEADER, then items of an option word, a command number unless the item
// opens a popup, and a UTF-16 text) and the extended form (version 1: type, state, number,
// flags, text, DWORD-aligned, and a help number for a popup). MF_END ends each level.
#pragma once

#include <wintypes.h>

#include <cstddef>
#include <string>
#include <vector>

namespace qw::menus {

struct TemplateItem {
    UINT type = 0;   // MFT_ bits: MFT_SEPARATOR, MFT_OWNERDRAW, MFT_MENUBREAK ...
    UINT state = 0;  // MFS_ bits: MFS_GRAYED, MFS_DISABLED, MFS_CHECKED, MFS_DEFAULT ...
    UINT id = 0;
    std::u16string text;
    DWORD helpId = 0;
    bool popup = false;
    std::vector<TemplateItem> items;  // a popup's
};

// False for a template that is malformed or runs past `size`.
bool ReadMenuTemplate(const BYTE* data, size_t size, std::vector<TemplateItem>* items);

}  // namespace qw::menus
