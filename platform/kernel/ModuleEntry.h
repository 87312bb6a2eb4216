// The process's module table, shared by the Module*.cpp sources. Every function here
// expects the caller to hold LoaderLock().
#pragma once

#include <link.h>
#include <wintypes.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/ModuleTable.h"

namespace qw::modules::detail {

struct SystemModule {
    std::string fileName;  // as registered: "powrprof.dll"
    std::vector<SystemExport> exports;
    bool (*present)() = nullptr;  // null: on every Windows version
};

// The registered system module of that file name (no regard to case), or null.
const SystemModule* FindSystemModule(std::string_view fileName);

struct Module {
    HMODULE handle;
    std::string fileName;     // ANSI, as spelled on the disk or as registered
    std::string windowsPath;  // ANSI, what GetModuleFileNameA gives
    std::filesystem::path host;
    void* dl = nullptr;             // the table's one dlopen reference (file modules)
    const link_map* map = nullptr;  // file modules only
    const SystemModule* system = nullptr;
    unsigned loads = 0;  // LoadLibraryA calls not yet matched by FreeLibrary
    // The program, and libraries that were in memory before the table knew them (linked
    // with the program, or pulled in by another library): never unloaded, as Windows
    // never unloads the modules a program imports.
    bool pinned = false;
    bool attached = false;  // its DllMain accepted DLL_PROCESS_ATTACH
};

// One lock for the table and for dlopen/dlclose; recursive because a library's
// constructors and destructors may load and free others.
std::recursive_mutex& LoaderLock();

Module* Find(HMODULE handle);
Module& Program();

// A loaded module whose file name is `ansiFileName`: one in the table, or an object the
// dynamic loader holds, which is then taken into the table (pinned). Null when none.
Module* FindByFileName(std::string_view ansiFileName);

// The loaded module whose file is `file` (the same file, by identity), taken into the
// table when only the dynamic loader holds it. Null when none.
Module* FindByHostFile(const std::filesystem::path& file);

// The module for a dlopen handle: the existing entry (and `dl` is closed) or a new one
// that keeps `dl`. `pinned` applies to a new entry only. Null (and `dl` closed) when no
// handle value is left.
Module* Attach(void* dl, bool pinned);

// A new entry for a system module; null when no handle value is left.
Module* AddSystem(const SystemModule& system);

// Drops the entry; the caller closes its dlopen handle afterwards.
void Remove(HMODULE handle);

// The files the dynamic loader holds, in its order: what the program needs after the
// program (whose own entry has no name and is left out), then what was loaded later.
std::vector<std::string> LoadedObjectNames();

// The symbol only when `m` itself defines it (not a library it links against). Null when not.
void* OwnSymbol(const Module& m, const char* name);

// Calls the module's DllMain, if it defines one, with DLL_PROCESS_ATTACH; false when it
// returned FALSE (DllMain has then had DLL_PROCESS_DETACH too, as Windows does).
bool RunAttach(Module& m);
// DLL_PROCESS_DETACH for a module whose attach succeeded.
void RunDetach(Module& m);

}  // namespace qw::modules::detail
