#include "kernel/DialogTemplate.h"

#include <cstring>

namespace qw::dialogs {
namespace {

constexpr DWORD kDsSetFont = 0x40;

struct Reader {
    const BYTE* data;
    size_t size;
    size_t at = 0;

    template <class T>
    bool Get(T* v) {
        if (size - at < sizeof(T)) return false;
        std::memcpy(v, data + at, sizeof(T));
        at += sizeof(T);
        return true;
    }
    bool Text(std::u16string* text) {
        text->clear();
        for (WORD c;;) {
            if (!Get(&c)) return false;
            if (c == 0) return true;
            text->push_back(static_cast<char16_t>(c));
        }
    }
    // A text, nothing (0x0000) or a number (0xFFFF and a WORD).
    bool TextOrNumber(resources::ResId* id) {
        WORD first;
        if (size - at < 2) return false;
        std::memcpy(&first, data + at, 2);
        if (first == 0xFFFF) {
            at += 2;
            id->text.clear();
            return Get(&id->number);
        }
        id->number = 0;
        return Text(&id->text);
    }
    bool Align4() {
        at = (at + 3) & ~size_t{3};
        return at <= size;
    }
};

bool ReadItem(Reader& r, bool extended, DialogItem* item) {
    if (!r.Align4()) return false;
    if (extended) {
        if (!r.Get(&item->helpId) || !r.Get(&item->exStyle) || !r.Get(&item->style)) return false;
    } else {
        if (!r.Get(&item->style) || !r.Get(&item->exStyle)) return false;
    }
    if (!r.Get(&item->x) || !r.Get(&item->y) || !r.Get(&item->cx) || !r.Get(&item->cy))
        return false;
    if (extended) {
        if (!r.Get(&item->id)) return false;
    } else {
        WORD id;
        if (!r.Get(&id)) return false;
        item->id = id;
    }
    if (!r.TextOrNumber(&item->windowClass) || !r.TextOrNumber(&item->title)) return false;
    WORD extra;
    if (!r.Get(&extra)) return false;
    // The standard form's count includes the count word itself; the extended form's not.
    size_t bytes = extended ? extra : (extra >= 2 ? extra - 2u : 0u);
    if (r.size - r.at < bytes) return false;
    item->creationData.assign(r.data + r.at, r.data + r.at + bytes);
    r.at += bytes;
    return true;
}

}  // namespace

bool ReadDialogTemplate(const BYTE* data, size_t size, DialogTemplate* out) {
    *out = DialogTemplate{};
    Reader r{data, size};
    WORD version = 0, signature = 0, count = 0;
    if (size >= 4) {
        std::memcpy(&version, data, 2);
        std::memcpy(&signature, data + 2, 2);
    }
    out->extended = version == 1 && signature == 0xFFFF;
    if (out->extended) {
        r.at = 4;
        if (!r.Get(&out->helpId) || !r.Get(&out->exStyle) || !r.Get(&out->style)) return false;
    } else {
        if (!r.Get(&out->style) || !r.Get(&out->exStyle)) return false;
    }
    if (!r.Get(&count) || !r.Get(&out->x) || !r.Get(&out->y) || !r.Get(&out->cx) ||
        !r.Get(&out->cy))
        return false;
    if (!r.TextOrNumber(&out->menu) || !r.TextOrNumber(&out->windowClass) || !r.Text(&out->title))
        return false;
    out->hasFont = (out->style & kDsSetFont) != 0;
    if (out->hasFont) {
        if (!r.Get(&out->pointSize)) return false;
        if (out->extended) {
            BYTE italic;
            if (!r.Get(&out->weight) || !r.Get(&italic) || !r.Get(&out->charset)) return false;
            out->italic = italic != 0;
        }
        if (!r.Text(&out->typeface)) return false;
    }
    for (WORD i = 0; i < count; ++i) {
        DialogItem item;
        if (!ReadItem(r, out->extended, &item)) return false;
        out->items.push_back(std::move(item));
    }
    return true;
}

}  // namespace qw::dialogs
