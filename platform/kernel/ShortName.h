// Short 8.3 aliases of the names in a folder. Windows stores an alias with each
// long name when the file is made; the host keeps none, so we derive them from the
// folder's names: the same folder always yields the same aliases.
//
// The rule: a name that is valid 8.3 as it stands (in any letter case) is its own
// short name. Any other name gets the first six characters of its base that are
// valid in 8.3 names (blanks and extra dots dropped, "+,;=[]" made '_'), upper-cased,
// then "~N", then the first three such characters of its extension; N is the smallest
// number that no earlier name of the folder took, in the folder's listing order
// (names compared without regard to case). The base shrinks as N grows, so that the
// alias stays within eight characters.
//
// The limit: Windows keeps an alias for the life of the file, while ours follows the
// folder's names. A new name that sorts before an existing one and shares its first
// six characters takes that one's number: after "Program Data" is created, "Program
// Files" changes from PROGRA~1 to PROGRA~2.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qw::shortnames {

// Whether an ANSI name is a valid 8.3 name as it stands.
bool IsValid83(std::string_view ansi);

// One entry of a host folder as Windows sees it.
struct Entry {
    std::string host;   // the host's name (UTF-8)
    std::string name;   // the long name in the ANSI code page
    std::string alias;  // the 8.3 alias; empty when the name is valid 8.3 itself
    const std::string& ShortName() const { return alias.empty() ? name : alias; }
};

// The entries of `dir` (without "." and "..") in Windows' listing order, with their
// aliases. Empty when the folder cannot be read.
std::vector<Entry> ListFolder(const std::filesystem::path& dir);

// The entry whose long name, or else whose alias, equals `ansi` without regard to
// case; null when there is none.
const Entry* Find(const std::vector<Entry>& entries, std::string_view ansi);

// As Find on the folder's listing, but works out aliases only when `ansi` may be
// one; sets the host name of the entry found.
bool FindInFolder(const std::filesystem::path& dir, std::string_view ansi, std::string* host);

}  // namespace qw::shortnames
