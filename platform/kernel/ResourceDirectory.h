// The resources that modules declare in their sources (qwresource.h): every table
// registers here by its own address, and a lookup finds a module's tables through
// the module that holds that address, as Windows finds them in the module's file.
#pragma once

#include <wintypes.h>

#include <map>
#include <optional>
#include <string>

namespace qw::resources {

// The resource types that can be declared or looked for.
enum class Kind { String, Icon, Cursor };

// Texts are UTF-8, by resource number.
void Register(const void* table, Kind kind, std::map<UINT, std::string> entries);
void Unregister(const void* table);

struct Found {
    const void* table = nullptr;  // the declaration it came from
    std::string utf8;
};

// Looks for resource `id` of `kind` in `module` (no id: a resource named by a text,
// which no declaration has). 0 when found; else the error Windows gives:
// ERROR_RESOURCE_DATA_NOT_FOUND when the module has no resources at all,
// ERROR_RESOURCE_TYPE_NOT_FOUND when it has none of this kind,
// ERROR_RESOURCE_NAME_NOT_FOUND when it has that kind but not this one.
DWORD Find(HMODULE module, Kind kind, std::optional<UINT> id, Found* found);

}  // namespace qw::resources
