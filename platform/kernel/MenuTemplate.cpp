#include "kernel/MenuTemplate.h"

#include <winuser.h>

#include "kernel/ResourceReader.h"

namespace qw::menus {
namespace {

constexpr int kMaxDepth = 16;

using Reader = resources::DataReader;

bool ReadStandard(Reader& r, int depth, std::vector<TemplateItem>* items) {
    if (depth > kMaxDepth) return false;
    for (;;) {
        WORD option = 0, id = 0;
        if (!r.Get(&option)) return false;
        TemplateItem item;
        item.popup = (option & MF_POPUP) != 0;
        if (!item.popup && !r.Get(&id)) return false;
        if (!r.Text(&item.text)) return false;
        item.id = id;
        item.type = option & (MF_BITMAP | MF_MENUBARBREAK | MF_MENUBREAK | MF_OWNERDRAW |
                              MF_SEPARATOR | MF_HELP);
        // A template's "grayed" is grayed and disabled, as the extended form says it.
        item.state =
            (option & MF_GRAYED ? MFS_GRAYED : 0) | (option & MF_DISABLED) | (option & MF_CHECKED);
        // An item with neither text nor number is a separator (MENUITEM SEPARATOR).
        if (!item.popup && id == 0 && item.text.empty()) item.type |= MFT_SEPARATOR;
        if (item.popup && !ReadStandard(r, depth + 1, &item.items)) return false;
        items->push_back(std::move(item));
        if (option & MF_END) return true;
    }
}

bool ReadExtended(Reader& r, int depth, std::vector<TemplateItem>* items) {
    if (depth > kMaxDepth) return false;
    for (;;) {
        if (!r.Align4()) return false;
        TemplateItem item;
        DWORD type = 0, state = 0, id = 0;
        WORD flags = 0;
        if (!r.Get(&type) || !r.Get(&state) || !r.Get(&id) || !r.Get(&flags) || !r.Text(&item.text))
            return false;
        item.type = type;
        item.state = state;
        item.id = id;
        item.popup = (flags & 0x01) != 0;
        // windres writes MENUEX's MENUITEM SEPARATOR as an empty item with number 0, where
        // Microsoft's compiler writes MFT_SEPARATOR: both mean a separator.
        if (!item.popup && id == 0 && item.text.empty()) item.type |= MFT_SEPARATOR;
        if (item.popup) {
            if (!r.Align4()) return false;
            if (!r.Get(&item.helpId) || !ReadExtended(r, depth + 1, &item.items)) return false;
        }
        items->push_back(std::move(item));
        if (flags & MF_END) return true;
    }
}

}  // namespace

bool ReadMenuTemplate(const BYTE* data, size_t size, std::vector<TemplateItem>* items) {
    items->clear();
    Reader r{data, size};
    WORD version = 0, offset = 0;
    if (!r.Get(&version) || !r.Get(&offset)) return false;
    if (version == 0) {
        r.at += offset;
        return r.at < size && ReadStandard(r, 0, items);
    }
    if (version == 1) {
        // The offset counts from the end of the offset word, past the help number.
        if (offset < 4 || 4u + offset >= size) return false;
        r.at = 4u + offset;
        return ReadExtended(r, 0, items);
    }
    return false;
}

}  // namespace qw::menus
