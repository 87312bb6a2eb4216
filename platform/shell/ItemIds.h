// The desktop folder's item identifiers: one item holding a file-system path.
#pragma once

#include <shlobj.h>

#include <optional>
#include <string>

namespace qw::shell {

// A new identifier list in task memory for the Windows path `path` (ANSI), null when out of
// memory or too long for one item.
LPITEMIDLIST MakePathItem(const std::string& path);
// The path of an item made by MakePathItem; nullopt for an identifier list of another kind.
std::optional<std::string> PathOfItem(LPCITEMIDLIST pidl);

}  // namespace qw::shell
