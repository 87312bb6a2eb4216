// Linguistic string order, as Windows' lstrcmp sorts before Vista for the user's
// locale, over the texts this system compares: English and Russian names. Strings
// are compared level by level over the whole string:
//   1. letters and digits (Latin, then Cyrillic), with symbols and punctuation
//      before digits and digits before letters; case and accents do not count
//      here, so "ab" < "Ac" < "ad";
//   2. accents: Russian "е" < "ё" (ё sorts with е, й is a letter of its own), and a
//      Latin letter before its accented forms;
//   3. case: lower case first, "a" < "A";
//   4. the hyphen and the apostrophe, which weigh nothing on the levels above
//      (the "word sort"), so "co-op" sorts right after "coop".
// Covered: ASCII and the Cyrillic letters of code page 1251 (the Ukrainian,
// Belarusian, Serbian and Macedonian ones too). Letters of other scripts sort by
// code point after Cyrillic, case-insensitively first. Control characters weigh
// nothing; digits compare one by one ("10" < "9"), as in Windows.
#pragma once

#include <string_view>

namespace qw::collation {

// -1, 0 or 1; with ignoreCase the case level is skipped.
int Compare(std::u16string_view a, std::u16string_view b, bool ignoreCase = false);

}  // namespace qw::collation
