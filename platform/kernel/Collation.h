// Linguistic string order, as Windows' CompareString sorts for the English and
// Russian locales. Strings are compared level by level over the whole string:
//   1. letters and digits (Latin, then Greek, then Cyrillic), with symbols and
//      punctuation before digits and digits before letters; case and accents do
//      not count here, so "ab" < "Ac" < "ad";
//   2. accents: "e" < "é", and Russian "е" < "ё" (ё sorts with е, й is a letter
//      of its own);
//   3. case: lower case first, "a" < "A";
//   4. the hyphen and the apostrophe, which weigh nothing on the levels above
//      (the "word sort"), so "co-op" sorts right after "coop".
// Covered: ASCII, Latin-1 and the Latin letters of 1250/1252 (accented letters as
// their base letter plus an accent, æ œ ß as ae oe ss), Greek, and Cyrillic with
// the Ukrainian, Belarusian, Serbian and Macedonian letters. Other scripts sort by
// code point after Cyrillic, case-insensitively first. Control characters weigh
// nothing; digits compare one by one ("10" < "9"), as in Windows.
#pragma once

#include <string_view>

namespace qw::collation {

enum Options : unsigned {
    kIgnoreCase = 1,
    kIgnoreAccents = 2,
    kIgnoreSymbols = 4,  // symbols, punctuation and white space weigh nothing
    kStringSort = 8,     // the hyphen and the apostrophe sort as symbols
};

// -1, 0 or 1.
int Compare(std::u16string_view a, std::u16string_view b, unsigned options = 0);

}  // namespace qw::collation
