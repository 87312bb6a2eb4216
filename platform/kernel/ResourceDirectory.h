// The compiled resources of the loaded modules. Each module carries its .res bytes
// (cmake/Resources.cmake embeds them) and registers them by their address when it is
// loaded; a lookup finds a module's resources through the module that holds that address,
// as Windows finds them in the module's file.
#pragma once

#include <wintypes.h>

#include <cstddef>
#include <optional>

#include "kernel/ResFormat.h"

namespace qw::resources {

void Register(const void* blob, size_t size);
void Unregister(const void* blob);

// Called with a module's blob while it unregisters (its module is being unloaded), so
// that what was made from its resources can go with it. Safe from static initialisers.
void OnUnregister(void (*listener)(const void* blob));

struct Found {
    const void* blob = nullptr;  // the registration it came from
    ResEntry entry;
};

// Looks for resource `name` of `type` in `module`. With a language, only that language
// (FindResourceExA); without, Windows' order: neutral, the machine's user-interface
// language, that language's neutral form, the default language, English, then the first
// the module has. 0 when found; else the error Windows gives:
// ERROR_RESOURCE_DATA_NOT_FOUND when the module has no resources at all,
// ERROR_RESOURCE_TYPE_NOT_FOUND when it has none of this type,
// ERROR_RESOURCE_NAME_NOT_FOUND when it has that type but not this name,
// ERROR_RESOURCE_LANG_NOT_FOUND when it has that one but not in that language.
// An empty `name` is a name no module has.
DWORD Find(HMODULE module, const ResId& type, const std::optional<ResId>& name,
           std::optional<WORD> language, Found* found);

// The module whose resources are the system's own: the platform library.
HMODULE SystemResources();

// The machine's user-interface language ([os] language) as a language identifier.
WORD UiLanguage();

}  // namespace qw::resources
