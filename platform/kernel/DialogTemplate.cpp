#include "kernel/DialogTemplate.h"

#include "kernel/ResourceReader.h"

namespace qw::dialogs {
namespace {

constexpr DWORD kDsSetFont = 0x40;

using Reader = resources::DataReader;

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
        version = resources::ValueAt<WORD>(data);
        signature = resources::ValueAt<WORD>(data + 2);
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
