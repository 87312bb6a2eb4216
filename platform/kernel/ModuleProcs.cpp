// GetProcAddress: a module's procedures by name, and by ordinal through the ordinal table
// that the library publishes (qwexports.h) or that a system module registered.
#include <dlfcn.h>
#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <qwexports.h>
#include <winerror.h>

#include <cstring>

#include "kernel/ModuleEntry.h"

namespace qw::modules {
using namespace detail;

// dlsym also searches the libraries that `m` links against, whose exports are not `m`'s
// on Windows.
void* detail::OwnSymbol(const Module& m, const char* name) {
    if (m.dl == nullptr) return nullptr;
    void* address = dlsym(m.dl, name);
    if (address == nullptr) return nullptr;
    Dl_info info;
    link_map* map = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
        map != m.map)
        return nullptr;
    return address;
}

namespace {

// A named export, unless the library's filter (qwexports.h) says it is not there.
FARPROC NamedProc(const Module& m, const char* name) {
    void* address = OwnSymbol(m, name);
    if (address == nullptr) return nullptr;
    auto present = reinterpret_cast<QW_EXPORT_PRESENT>(OwnSymbol(m, QW_EXPORT_FILTER_SYMBOL));
    if (present != nullptr && present(name) == 0) return nullptr;
    return reinterpret_cast<FARPROC>(address);
}

FARPROC FileProc(const Module& m, LPCSTR name) {
    if (!IS_INTRESOURCE(name)) return NamedProc(m, name);
    WORD ordinal = LOWORD(name);
    auto* table = static_cast<const QW_EXPORT_ORDINAL*>(OwnSymbol(m, QW_ORDINAL_TABLE_SYMBOL));
    if (ordinal == 0 || table == nullptr) return nullptr;
    for (; table->name != nullptr; ++table)
        if (table->ordinal == ordinal) return NamedProc(m, table->name);
    return nullptr;
}

FARPROC SystemProc(const SystemModule& system, LPCSTR name) {
    bool byOrdinal = IS_INTRESOURCE(name);
    for (const SystemExport& e : system.exports) {
        if (byOrdinal ? (e.ordinal != 0 && e.ordinal == LOWORD(name))
                      : (e.name != nullptr && std::strcmp(e.name, name) == 0))
            return e.present == nullptr || e.present() ? e.address : nullptr;
    }
    return nullptr;
}

}  // namespace
}  // namespace qw::modules

using namespace qw::modules;

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    std::lock_guard guard(detail::LoaderLock());
    const detail::Module* m = hModule ? detail::Find(hModule) : &detail::Program();
    if (m == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    FARPROC proc =
        m->system != nullptr ? SystemProc(*m->system, lpProcName) : FileProc(*m, lpProcName);
    if (proc == nullptr) SetLastError(ERROR_PROC_NOT_FOUND);
    return proc;
}
