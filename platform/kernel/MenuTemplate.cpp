#include "kernel/MenuTemplate.h"

#include <winuser.h>

#include <cstring>

namespace qw::menus {
namespace {

constexpr int kMaxDepth = 16;

struct Reader {
    const BYTE* data;
    size_t size;
    size_t at = 0;

    bool Word(WORD* w) {
        if (size - at < 2) return false;
        std::memcpy(w, data + at, 2);
        at += 2;
        return true;
    }
    bool Dword(DWORD* d) {
        if (size - at < 4) return false;
        std::memcpy(d, data + at, 4);
        at += 4;
        return true;
    }
    bool Text(std::u16string* text) {
        for (WORD c;;) {
            if (!Word(&c)) return false;
            if (c == 0) return true;
            text->push_back(static_cast<char16_t>(c));
        }
    }
    void Align4() { at = (at + 3) & ~size_t{3}; }
};

bool ReadStandard(Reader& r, int depth, std::vector<TemplateItem>* items) {
    if (depth > kMaxDepth) return false;
    for (;;) {
        WORD option = 0, id = 0;
        if (!r.Word(&option)) return false;
        TemplateItem item;
        item.popup = (option & MF_POPUP) != 0;
        if (!item.popup && !r.Word(&id)) return false;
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
        r.Align4();
        TemplateItem item;
        DWORD type = 0, state = 0, id = 0;
        WORD flags = 0;
        if (!r.Dword(&type) || !r.Dword(&state) || !r.Dword(&id) || !r.Word(&flags) ||
            !r.Text(&item.text))
            return false;
        item.type = type;
        item.state = state;
        item.id = id;
        item.popup = (flags & 0x01) != 0;
        if (item.popup) {
            r.Align4();
            if (!r.Dword(&item.helpId) || !ReadExtended(r, depth + 1, &item.items)) return false;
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
    if (!r.Word(&version) || !r.Word(&offset)) return false;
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
