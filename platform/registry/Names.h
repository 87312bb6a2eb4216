// Names of keys and values. They arrive as ANSI text and are kept as UTF-8 in the
// caller's spelling, beside an upper-case fold that lookups compare, since Windows
// compares these names without regard to case.
#pragma once

#include <wintypes.h>

#include <string>
#include <string_view>
#include <vector>

namespace qw::registry {

struct Name {
    std::string text;    // UTF-8, as the caller spelled it
    std::string folded;  // UTF-8, upper-case fold of text
};

Name NameFromAnsi(std::string_view ansi);
Name NameFromWide(std::u16string_view wide);
std::string AnsiFromUtf8(std::string_view utf8);

// Windows limits a key name to 255 characters.
constexpr size_t kMaxKeyNameChars = 255;

// Splits a subkey path at backslashes into names. A trailing backslash is allowed;
// a leading one fails with ERROR_BAD_PATHNAME, an empty or over-long name with
// ERROR_INVALID_PARAMETER.
LONG SplitPath(const char* path, std::vector<Name>* names);

}  // namespace qw::registry
