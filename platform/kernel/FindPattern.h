// FindFirstFileA's wildcards. Windows turns the caller's pattern into the file
// system's DOS expression: "*.*" matches every name; '?' matches one character,
// or none at a dot or the end of the name ("a?.txt" finds "a.txt"); a '*' before a
// dot stops at the name's last dot ("*.txt" does not find "a.txt.bak"); a dot
// before '?' or '*', or at the end, matches a dot or the end of the name ("*."
// finds the names without a dot). Letters compare without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace qw::find {

class Pattern {
public:
    explicit Pattern(std::string_view ansiPattern);
    bool Matches(std::string_view ansiName) const;

private:
    std::string expression_;  // with the DOS wildcards as the file system sees them
};

}  // namespace qw::find
