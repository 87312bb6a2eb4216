// The platform's own side of modules: the built-in system modules, and what later layers
// need to find "the same procedure" in a library that another process has loaded
// (a module's host file, its base, the module of an address, offsets).
#pragma once

#include <wintypes.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace qw::modules {

// ---- System modules built into the platform library ----

struct SystemExport {
    const char* name;  // null for an export by ordinal only
    WORD ordinal;      // 0 for an export by name only
    FARPROC address;
    // Whether this machine's Windows version has the export (GetProcAddress finds it);
    // null: every version has it.
    bool (*present)() = nullptr;
};

template <class F>
SystemExport Export(const char* name, WORD ordinal, F* function, bool (*present)() = nullptr) {
    return {name, ordinal, reinterpret_cast<FARPROC>(function), present};
}
#define QW_SYSTEM_EXPORT(function, ordinal) ::qw::modules::Export(#function, ordinal, &function)
// An export that only some Windows versions have: `present()` says whether this machine's does.
#define QW_SYSTEM_EXPORT_IF(function, ordinal, present) \
    ::qw::modules::Export(#function, ordinal, &function, present)

// Makes `fileName` ("powrprof.dll") loadable by LoadLibraryA. Registering a name twice
// replaces the earlier exports. Safe from static initialisers of any platform source.
// `present`: whether this machine's Windows version has the module at all (LoadLibraryA
// fails with ERROR_MOD_NOT_FOUND while it says no); null: every version has it.
void RegisterSystemModule(const std::string& fileName, std::vector<SystemExport> exports,
                          bool (*present)() = nullptr);

// For a static initialiser:
//   static const qw::modules::SystemModuleRegistration powrprof{"powrprof.dll",
//       {QW_SYSTEM_EXPORT(GetPwrCapabilities, 0), ...}};
struct SystemModuleRegistration {
    SystemModuleRegistration(const char* fileName, std::initializer_list<SystemExport> exports,
                             bool (*present)() = nullptr) {
        RegisterSystemModule(fileName, exports, present);
    }
};

// The Windows folder that system modules appear to live in.
inline constexpr const char* kSystemFolder = "C:\\WINDOWS\\system32";

// ---- Entry points ----

// Calls DllMain (DLL_PROCESS_ATTACH) of every library that the program came with, those
// a library needs before it, as Windows does before a program's own code runs. LoadLibraryA
// calls it for the libraries it loads. False, and the library's file name, when one
// returned FALSE: Windows then refuses to start the program.
bool AttachLinkedLibraries(std::string* failed);

// ---- Loaded modules ----

// The file the module's code comes from; for a system module the platform library.
// Empty when `module` is not loaded.
std::filesystem::path HostPath(HMODULE module);

// Where the module's file offset 0 lies in this process (the load bias), 0 when not loaded.
// System modules share the platform library's base.
uintptr_t BaseAddress(HMODULE module);

// The loaded module whose file holds `address`: a library loaded by LoadLibraryA, the
// program, or a library that came with the program. Null when none does. An address in
// the platform library gives the platform library itself, never one of its system modules.
HMODULE ModuleFromAddress(const void* address);

// `address` as its module and the offset from the module's base; false when no module holds it.
bool AddressToOffset(const void* address, HMODULE* module, uintptr_t* offset);

// The address at `offset` in `module` as loaded here; null when the module is not loaded.
const void* OffsetToAddress(HMODULE module, uintptr_t offset);

}  // namespace qw::modules
