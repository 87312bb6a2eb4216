// The in-process servers this process has loaded for the component runtime, each held by
// one LoadLibraryA reference until CoFreeUnusedLibraries finds it unused or the last
// apartment of the process closes.
#pragma once

#include <wintypes.h>

#include <string>

namespace qw::com::servers {

// The loaded server at `path` (loading it on first use), or null with the HRESULT.
HMODULE Load(const std::string& path, HRESULT* error);

// Frees every server whose DllCanUnloadNow answers S_OK (or that exports none and
// `all` is set).
void FreeUnused(bool all);

}  // namespace qw::com::servers
