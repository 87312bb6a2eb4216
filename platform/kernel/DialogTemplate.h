// Dialog templates (RT_DIALOG) in both of Windows' forms: DLGTEMPLATE with
// DLGITEMTEMPLATE items, and the extended form (dlgVer 1, signature 0xFFFF) with help
// numbers, 32-bit control numbers and the font's weight, italic and character set. Each
// carries the menu, the window class and the title after the header, and the font when
// the style has DS_SETFONT; each item is DWORD-aligned and carries its class (a predefined
// one by atom: 0x0080 button, 0x0081 edit, 0x0082 static, 0x0083 list box, 0x0084 scroll
// bar, 0x0085 combo box), its title (a text, or a resource number for an icon) and its
// creation data.
#pragma once

#include <wintypes.h>

#include <cstddef>
#include <string>
#include <vector>

#include "kernel/ResFormat.h"

namespace qw::dialogs {

struct DialogItem {
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    resources::ResId windowClass;
    resources::ResId title;  // number 0 and no text: none
    std::vector<BYTE> creationData;
};

struct DialogTemplate {
    bool extended = false;
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    resources::ResId menu;         // number 0: none
    resources::ResId windowClass;  // number 0: the dialog class
    std::u16string title;
    bool hasFont = false;
    WORD pointSize = 0;
    WORD weight = 0;  // the extended form's; 0 in the standard one
    bool italic = false;
    BYTE charset = 0;
    std::u16string typeface;
    std::vector<DialogItem> items;
};

// False for a template that is malformed or runs past `size`.
bool ReadDialogTemplate(const BYTE* data, size_t size, DialogTemplate* out);

}  // namespace qw::dialogs
