// A small INI text that keeps its lines, so that a setting can be changed in
// place without losing the comments around it. Used for machine.ini.
//
// A value ends at a trailing comment (" ; ..." or " # ..."). A value written in double
// quotes ("Ivan #2", with \" and \\ for a quote and a backslash) is taken as it stands,
// blanks and comment characters included; Set quotes a value exactly when it would not
// read back otherwise.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qw {

// Raised for a malformed file; the message names the file and the line.
class IniError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IniDocument {
public:
    struct Entry {
        std::string section;  // lower case
        std::string key;      // lower case
        std::string value;    // as read: without blanks, trailing comment or quotes around it
        int line = 0;         // 1-based
    };

    // Parses text; `name` is used in error messages ("machine.ini:12: ...").
    static IniDocument Parse(const std::string& text, const std::string& name);
    static IniDocument Load(const std::string& path);

    const std::vector<Entry>& Entries() const { return entries_; }
    std::vector<std::string> Sections() const;
    std::optional<std::string> Get(const std::string& section, const std::string& key) const;

    // Changes the value in place, or appends it to its section (creating the section).
    // A value cannot hold a line break (IniError).
    void Set(const std::string& section, const std::string& key, const std::string& value);
    // Drops the section with its lines (and the blank line before it); false when absent.
    bool RemoveSection(const std::string& section);
    std::string Text() const;
    // Writes the whole text to a temporary file beside `path` and renames it over.
    void Save(const std::string& path) const;

private:
    struct Line {
        std::string text;
        int entry = -1;  // index into entries_, or -1
    };
    std::vector<Line> lines_;
    std::vector<Entry> entries_;
};

std::string ToLowerAscii(std::string text);

}  // namespace qw
