#include "kernel/Collation.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/CodePage.h"
#include "kernel/Decomposition.h"

namespace qw::collation {
namespace {

enum class Class : uint8_t { Ignorable, Special, Symbol, Letter, Mark };

struct Element {
    uint32_t primary = 0;
    uint8_t accent = 0;
    uint8_t upper = 0;
};

struct Weights {
    Class cls = Class::Ignorable;
    uint8_t count = 0;  // elements: 2 for the expansions æ œ ß
    Element e[2];
};

// Primary ranges, in sort order.
constexpr uint32_t kSymbolBase = 0x100;
constexpr uint32_t kDigitBase = 0x1000;
constexpr uint32_t kLatinBase = 0x2000;
constexpr uint32_t kGreekBase = 0x3000;  // + the capital letter's code point
constexpr uint32_t kCyrillicBase = 0x8000;
constexpr uint32_t kOtherBase = 0x10000;  // + the capital letter's code point

constexpr uint8_t kStroke = 15;       // ø ł đ: a letter with a stroke
constexpr uint8_t kSuperscript = 16;  // ª º ¹ ² ³

uint8_t MarkWeight(char16_t mark) {
    switch (mark) {
        case 0x0301:
            return 2;  // acute
        case 0x0300:
            return 3;  // grave
        case 0x0302:
            return 4;  // circumflex
        case 0x030A:
            return 5;  // ring
        case 0x0308:
            return 6;  // diaeresis
        case 0x0303:
            return 7;  // tilde
        case 0x0327:
            return 8;  // cedilla
        case 0x030C:
            return 9;  // caron
        case 0x0306:
            return 10;  // breve
        case 0x0304:
            return 11;  // macron
        case 0x0328:
            return 12;  // ogonek
        case 0x0307:
            return 13;  // dot above
        case 0x030B:
            return 14;  // double acute
        default:
            return 20;
    }
}

// In sort order. The first two stand for themselves only in the string sort.
constexpr std::u16string_view kSymbols =
    u"'-"
    u"\t\n\v\f\r \u00A0"
    u"!\"#$%&()*,./:;?@[\\]^_`{|}~"
    u"¡¦¨¯´¸¿ˆ˜‘’‚“”„‹›«»–—…†‡•‰·"
    u"¢£¤¥€"
    u"+±<=>×÷¬"
    u"§©®°µ¶№™¼½¾";

constexpr std::u16string_view kLatin = u"abcdefghijklmnopqrstuvwxyzþ";
constexpr std::u16string_view kCyrillic = u"абвгґдђеєжзѕиійјклљмнњопрстћуфхцчџшщъыьэюя";

Weights One(Class cls, uint32_t primary, uint8_t accent = 0, uint8_t upper = 0) {
    Weights w;
    w.cls = cls;
    w.count = 1;
    w.e[0] = {primary, accent, upper};
    return w;
}

class Table {
public:
    Table() {
        for (size_t i = 0; i < kSymbols.size(); ++i)
            explicit_[kSymbols[i]] =
                One(i < 2 ? Class::Special : Class::Symbol, kSymbolBase + static_cast<uint32_t>(i));
        for (char16_t d = u'0'; d <= u'9'; ++d) explicit_[d] = One(Class::Letter, Digit(d));
        explicit_[u'¹'] = One(Class::Letter, Digit(u'1'), kSuperscript);
        explicit_[u'²'] = One(Class::Letter, Digit(u'2'), kSuperscript);
        explicit_[u'³'] = One(Class::Letter, Digit(u'3'), kSuperscript);
        AddAlphabet(kLatin, kLatinBase);
        AddAlphabet(kCyrillic, kCyrillicBase);
        AddVariant(u'ª', u'a', kSuperscript);
        AddVariant(u'º', u'o', kSuperscript);
        AddVariant(u'ð', u'd', kStroke);
        AddVariant(u'Ð', u'D', kStroke);
        AddVariant(u'đ', u'd', kStroke);
        AddVariant(u'Đ', u'D', kStroke);
        AddVariant(u'ł', u'l', kStroke);
        AddVariant(u'Ł', u'L', kStroke);
        AddVariant(u'ø', u'o', kStroke);
        AddVariant(u'Ø', u'O', kStroke);
        AddExpansion(u'æ', u'a', u'e');
        AddExpansion(u'Æ', u'A', u'E');
        AddExpansion(u'œ', u'o', u'e');
        AddExpansion(u'Œ', u'O', u'E');
        AddExpansion(u'ß', u's', u's');
        for (char16_t c = 0; c < flat_.size(); ++c) flat_[c] = Resolve(c);
    }

    Weights Get(char16_t c) const { return c < flat_.size() ? flat_[c] : Resolve(c); }

private:
    static uint32_t Digit(char16_t d) { return kDigitBase + (d - u'0'); }

    void AddAlphabet(std::u16string_view lower, uint32_t base) {
        for (size_t i = 0; i < lower.size(); ++i) {
            uint32_t primary = base + static_cast<uint32_t>(i);
            explicit_[lower[i]] = One(Class::Letter, primary);
            char16_t upper = codepage::UpperWide(lower[i]);
            if (upper != lower[i]) explicit_[upper] = One(Class::Letter, primary, 0, 1);
        }
    }

    void AddVariant(char16_t c, char16_t base, uint8_t accent) {
        Weights w = explicit_.at(base);
        w.e[0].accent = accent;
        explicit_[c] = w;
    }

    void AddExpansion(char16_t c, char16_t first, char16_t second) {
        Weights w = explicit_.at(first);
        w.count = 2;
        w.e[1] = explicit_.at(second).e[0];
        explicit_[c] = w;
    }

    Weights Resolve(char16_t c) const {
        if (auto it = explicit_.find(c); it != explicit_.end()) return it->second;
        if (unicode::IsCombiningMark(c)) return One(Class::Mark, 0, MarkWeight(c));
        if (auto d = unicode::Decompose(c)) {
            Weights w = Resolve(d->base);
            w.e[0].accent = static_cast<uint8_t>(w.e[0].accent + MarkWeight(d->mark));
            return w;
        }
        // Controls, the soft hyphen and the zero-width format characters.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x00AD || (c >= 0x200B && c <= 0x200F) ||
            c == 0xFEFF)
            return Weights{};
        char16_t upper = codepage::UpperWide(c);
        uint8_t isUpper = (upper == c && codepage::LowerWide(c) != c) ? 1 : 0;
        uint32_t base = (c >= 0x0370 && c <= 0x03FF) ? kGreekBase : kOtherBase;
        return One(Class::Letter, base + upper, 0, isUpper);
    }

    std::unordered_map<char16_t, Weights> explicit_;
    std::array<Weights, 0x500> flat_{};  // up to the end of Cyrillic
};

const Table& TheTable() {
    static const Table table;
    return table;
}

struct SortKey {
    std::vector<uint32_t> primary;
    std::vector<uint8_t> accent;
    std::vector<uint8_t> upper;
    std::vector<std::pair<uint32_t, uint32_t>> special;  // (position, weight)
};

SortKey MakeKey(std::u16string_view text, unsigned options) {
    const Table& table = TheTable();
    SortKey key;
    key.primary.reserve(text.size());
    key.accent.reserve(text.size());
    key.upper.reserve(text.size());
    for (char16_t c : text) {
        Weights w = table.Get(c);
        Class cls = w.cls;
        if (cls == Class::Special && (options & kStringSort)) cls = Class::Symbol;
        switch (cls) {
            case Class::Ignorable:
                break;
            case Class::Mark:
                // A combining mark adds its accent to the letter before it.
                if (!key.accent.empty())
                    key.accent.back() = static_cast<uint8_t>(key.accent.back() + w.e[0].accent);
                break;
            case Class::Special:
                if (!(options & kIgnoreSymbols))
                    key.special.emplace_back(static_cast<uint32_t>(key.primary.size()),
                                             w.e[0].primary);
                break;
            case Class::Symbol:
                if (options & kIgnoreSymbols) break;
                [[fallthrough]];
            case Class::Letter:
                for (int i = 0; i < w.count; ++i) {
                    key.primary.push_back(w.e[i].primary);
                    key.accent.push_back(w.e[i].accent);
                    key.upper.push_back(w.e[i].upper);
                }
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

int Compare(std::u16string_view a, std::u16string_view b, unsigned options) {
    SortKey ka = MakeKey(a, options);
    SortKey kb = MakeKey(b, options);
    if (int r = Order(ka.primary, kb.primary)) return r;
    if (!(options & kIgnoreAccents))
        if (int r = Order(ka.accent, kb.accent)) return r;
    if (!(options & kIgnoreCase))
        if (int r = Order(ka.upper, kb.upper)) return r;
    return Order(ka.special, kb.special);
}

}  // namespace qw::collation
