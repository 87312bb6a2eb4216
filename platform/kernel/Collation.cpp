#include "kernel/Collation.h"

#include <array>
#include <cstdint>
#include <vector>

#include "kernel/CodePage.h"
#include "kernel/Decomposition.h"

namespace qw::collation {
namespace {

enum class Class : uint8_t { Ignorable, WordSort, Weighed };

struct Weight {
    Class cls = Class::Ignorable;
    uint32_t primary = 0;
    uint8_t accent = 0;
    uint8_t upper = 0;
};

// Primary ranges, in sort order.
constexpr uint32_t kSymbolBase = 0x100;
constexpr uint32_t kDigitBase = 0x1000;
constexpr uint32_t kLatinBase = 0x2000;
constexpr uint32_t kCyrillicBase = 0x8000;
constexpr uint32_t kOtherBase = 0x10000;  // + the capital letter's code point

// In sort order. The first two weigh only on the last level.
constexpr std::u16string_view kSymbols =
    u"'-"
    u"\t\n\v\f\r \u00A0"
    u"!\"#$%&()*,./:;?@[\\]^_`{|}~"
    u"¡¦¨¯´¸¿ˆ˜‘’‚“”„‹›«»–—…†‡•‰·"
    u"¢£¤¥€"
    u"+±<=>×÷¬"
    u"§©®°µ¶№™¼½¾";
constexpr size_t kWordSortSymbols = 2;

constexpr std::u16string_view kLatin = u"abcdefghijklmnopqrstuvwxyz";
constexpr std::u16string_view kCyrillic = u"абвгґдђеєжзѕиійјклљмнњопрстћуфхцчџшщъыьэюя";

Weight Resolve(char16_t c) {
    if (size_t i = kSymbols.find(c); i != kSymbols.npos)
        return {i < kWordSortSymbols ? Class::WordSort : Class::Weighed,
                kSymbolBase + static_cast<uint32_t>(i)};
    if (c >= u'0' && c <= u'9') return {Class::Weighed, kDigitBase + (c - u'0')};
    char16_t lower = codepage::LowerWide(c);
    uint8_t upper = lower != c ? 1 : 0;
    if (size_t i = kLatin.find(lower); i != kLatin.npos)
        return {Class::Weighed, kLatinBase + static_cast<uint32_t>(i), 0, upper};
    if (size_t i = kCyrillic.find(lower); i != kCyrillic.npos)
        return {Class::Weighed, kCyrillicBase + static_cast<uint32_t>(i), 0, upper};
    // ё, ї, ў and the accented Latin letters: the base letter, then the accent.
    if (auto d = unicode::Decompose(c)) {
        Weight w = Resolve(d->base);
        w.accent = static_cast<uint8_t>(d->mark - 0x02FF);
        return w;
    }
    // Controls, the soft hyphen and the zero-width format characters.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x00AD || (c >= 0x200B && c <= 0x200F) ||
        c == 0xFEFF)
        return {};
    return {Class::Weighed, kOtherBase + codepage::UpperWide(c), 0, upper};
}

// Up to the end of Cyrillic, resolved once.
const std::array<Weight, 0x500>& Table() {
    static const auto table = [] {
        std::array<Weight, 0x500> t{};
        for (size_t c = 0; c < t.size(); ++c) t[c] = Resolve(static_cast<char16_t>(c));
        return t;
    }();
    return table;
}

struct SortKey {
    std::vector<uint32_t> primary;
    std::vector<uint8_t> accent;
    std::vector<uint8_t> upper;
    std::vector<std::pair<uint32_t, uint32_t>> wordSort;  // (position, weight)
};

SortKey MakeKey(std::u16string_view text) {
    const auto& table = Table();
    SortKey key;
    key.primary.reserve(text.size());
    key.accent.reserve(text.size());
    key.upper.reserve(text.size());
    for (char16_t c : text) {
        Weight w = c < table.size() ? table[c] : Resolve(c);
        switch (w.cls) {
            case Class::Ignorable:
                break;
            case Class::WordSort:
                key.wordSort.emplace_back(static_cast<uint32_t>(key.primary.size()), w.primary);
                break;
            case Class::Weighed:
                key.primary.push_back(w.primary);
                key.accent.push_back(w.accent);
                key.upper.push_back(w.upper);
                break;
        }
    }
    return key;
}

template <class T>
int Order(const std::vector<T>& a, const std::vector<T>& b) {
    if (a < b) return -1;
    if (b < a) return 1;
    return 0;
}

}  // namespace

int Compare(std::u16string_view a, std::u16string_view b, bool ignoreCase) {
    SortKey ka = MakeKey(a);
    SortKey kb = MakeKey(b);
    if (int r = Order(ka.primary, kb.primary)) return r;
    if (int r = Order(ka.accent, kb.accent)) return r;
    if (!ignoreCase)
        if (int r = Order(ka.upper, kb.upper)) return r;
    return Order(ka.wordSort, kb.wordSort);
}

}  // namespace qw::collation
