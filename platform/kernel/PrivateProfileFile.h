// The text of a private-profile (INI) file as the profile functions see it:
// "[section]" lines, "key=value" lines (blanks around the key and the value do not
// count), ';' comments, and lines without '=' that count as keys without a value.
// Names compare without regard to case; edits keep every other line as it was.
// The text is ANSI bytes, written back with CR LF line ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qw {

class PrivateProfileFile {
public:
    static PrivateProfileFile Parse(std::string_view text);
    std::string Text() const;

    // Each section once, in the spelling of its first header, in file order.
    std::vector<std::string> SectionNames() const;
    bool HasSection(std::string_view section) const;
    // The value of the first such key of the first such section, as written
    // (quotes included).
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    std::vector<std::string> Keys(std::string_view section) const;
    // The entries as GetPrivateProfileSectionA gives them: "key=value", or the line.
    std::vector<std::string> Entries(std::string_view section) const;

    // Sets a key, adding it at the end of its section and the section at the end
    // of the file when they are missing.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    void DeleteKey(std::string_view section, std::string_view key);
    void DeleteSection(std::string_view section);
    // Replaces a section's entries with `entries` ("key=value" lines), creating it if missing.
    void ReplaceSection(std::string_view section, const std::vector<std::string>& entries);

private:
    enum class Kind { Other, Section, Entry };
    struct Line {
        std::string text;
        Kind kind = Kind::Other;
        std::string name;   // section or key, trimmed
        std::string value;  // trimmed
        bool hasValue = false;
    };
    static Line ParseLine(std::string text);
    // [begin, end) of the lines of the first section of that name; begin is the header.
    bool FindSection(std::string_view section, size_t* begin, size_t* end) const;
    // Where a new entry of the section goes: after its last entry.
    size_t InsertionPoint(size_t begin, size_t end) const;

    std::vector<Line> lines_;
};

}  // namespace qw
