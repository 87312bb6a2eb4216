// Text conversion between the Windows code pages, UTF-16 and UTF-8 (iconv), and the
// case folding that Windows applies to names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qw::codepage {

// The ANSI code page of this process's machine (1251 when no machine can be found),
// and the OEM and Mac pages that Windows pairs with it (866 and 10007 for 1251).
unsigned Ansi();
unsigned Oem();
unsigned Mac();

enum class PageKind { SingleByte, DoubleByte, Utf8 };

// How a code page converts, or nothing for a page this system does not know: the
// Windows and DOS single-byte pages, KOI8, ISO 8859, Mac Roman/Cyrillic/Central
// European, the four East Asian double-byte pages and UTF-8.
std::optional<PageKind> KindOf(unsigned codePage);

// Each conversion sets *ok to false (when given) if some input had no mapping or
// could not be decoded. Single-byte pages map every byte: a byte that the page
// leaves unassigned becomes the code point of the same number, as in Windows'
// tables. Undecodable UTF-8 becomes U+FFFD; undecodable double-byte text U+30FB.
std::u16string ToWide(std::string_view text, unsigned codePage, bool* ok = nullptr);
std::string FromWide(std::u16string_view text, unsigned codePage, bool* ok = nullptr);

// What FromWide puts for a character the page lacks: with `bestFit` the letter
// without its accent when the page has that, else `defaultChar`. (UTF-8 has every
// character; a lone surrogate becomes U+FFFD.)
struct Unmappable {
    std::string_view defaultChar = "?";
    bool bestFit = true;
};
std::string FromWide(std::u16string_view text, unsigned codePage, const Unmappable& rule,
                     bool* usedDefault);

std::u16string AnsiToWide(std::string_view ansi, bool* ok = nullptr);
std::string WideToAnsi(std::u16string_view wide, bool* ok = nullptr);
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8, bool* ok = nullptr);
std::u16string Utf8ToWide(std::string_view utf8, bool* ok = nullptr);
std::string WideToUtf8(std::u16string_view wide);

// Upper-case folding as Windows compares names of files, keys and values.
char16_t UpperWide(char16_t c);
char16_t LowerWide(char16_t c);
std::u16string FoldWide(std::u16string_view text);
std::string FoldAnsi(std::string_view ansi);
std::string FoldUtf8(std::string_view utf8);
bool EqualNoCaseAnsi(std::string_view a, std::string_view b);
bool EqualNoCaseUtf8(std::string_view a, std::string_view b);

}  // namespace qw::codepage
