// The text of a private-profile (INI) file as GetPrivateProfileStringA sees it:
// "[section]" lines, "key=value" lines (blanks around the key and the value do not
// count), ';' comments, and lines without '=' that count as keys without a value.
// Names compare without regard to case. The text is ANSI bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qw {

class PrivateProfileFile {
public:
    static PrivateProfileFile Parse(std::string_view text);

    // Each section once, in the spelling of its first header, in file order.
    std::vector<std::string> SectionNames() const;
    // The value of the first such key of the first such section, as written
    // (quotes included).
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    std::vector<std::string> Keys(std::string_view section) const;

private:
    enum class Kind { Other, Section, Entry };
    struct Line {
        Kind kind = Kind::Other;
        std::string name;   // section or key, trimmed
        std::string value;  // trimmed
    };
    static Line ParseLine(std::string_view text);
    // [begin, end) of the lines of the first section of that name; begin is the header.
    bool FindSection(std::string_view section, size_t* begin, size_t* end) const;

    std::vector<Line> lines_;
};

}  // namespace qw
