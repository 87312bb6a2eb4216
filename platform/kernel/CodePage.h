// Text conversion between the machine's ANSI code page, UTF-16 and UTF-8 (iconv),
// and the case folding that Windows applies to names.
#pragma once

#include <string>
#include <string_view>

namespace qw::codepage {

// The ANSI code page of this process's machine (1251 when no machine can be found).
unsigned Ansi();

// Each conversion sets *ok to false (when given) if some input had no mapping;
// such characters become '?' or U+FFFD, as Windows' default character does.
std::u16string ToWide(std::string_view text, unsigned codePage, bool* ok = nullptr);
std::string FromWide(std::u16string_view text, unsigned codePage, bool* ok = nullptr);
std::u16string AnsiToWide(std::string_view ansi, bool* ok = nullptr);
std::string WideToAnsi(std::u16string_view wide, bool* ok = nullptr);
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8, bool* ok = nullptr);
std::u16string Utf8ToWide(std::string_view utf8, bool* ok = nullptr);
std::string WideToUtf8(std::u16string_view wide);

// Upper-case folding as Windows compares names of files, keys and values.
char16_t UpperWide(char16_t c);
std::u16string FoldWide(std::u16string_view text);
std::string FoldAnsi(std::string_view ansi);
std::string FoldUtf8(std::string_view utf8);
bool EqualNoCaseAnsi(std::string_view a, std::string_view b);
bool EqualNoCaseUtf8(std::string_view a, std::string_view b);

}  // namespace qw::codepage
