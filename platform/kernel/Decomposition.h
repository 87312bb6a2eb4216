// Letters that Unicode composes from a base letter and one combining mark, for the
// Latin and Cyrillic letters of the Windows code pages: best-fit conversion drops
// the mark, the composite flags of the conversions split and join, and sorting
// weighs the mark after the letter.
#pragma once

#include <optional>

namespace qw::unicode {

struct Decomposed {
    char16_t base;
    char16_t mark;  // a combining mark, U+0300..U+036F
};

std::optional<Decomposed> Decompose(char16_t letter);
std::optional<char16_t> Compose(char16_t base, char16_t mark);

inline bool IsCombiningMark(char16_t c) {
    return c >= 0x0300 && c <= 0x036F;
}

}  // namespace qw::unicode
