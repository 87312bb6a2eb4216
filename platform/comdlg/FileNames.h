// The open and save dialogs' names: the filter list, wildcard patterns, and typed names made
// into full Windows paths.
#pragma once

#include <windef.h>

#include <string>
#include <vector>

namespace qw::comdlg {

struct Filter {
    std::string description;
    std::vector<std::string> patterns;  // "*.txt", "*.*"
};
// The double-NUL list ("Text\0*.txt;*.log\0All\0*.*\0\0"); empty for none.
std::vector<Filter> ParseFilters(LPCSTR list);

// A Windows wildcard match without regard to case ("*.*" matches a name without a dot).
bool Matches(const std::string& pattern, const std::string& name);
bool HasWildcard(const std::string& text);

// `typed` as a full path: a drive path as it is, a rooted one on `folder`'s drive, else
// under `folder`; "." and ".." resolved. Empty when it leaves the drive.
std::string Resolve(const std::string& folder, const std::string& typed);

// The folder part of a full path ("C:\A\b.txt" -> "C:\A", "C:\b.txt" -> "C:\") and the name.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);
// The extension without its dot; empty for none.
std::string ExtensionOf(const std::string& name);

bool IsFolder(const std::string& path);
bool Exists(const std::string& path);

}  // namespace qw::comdlg
