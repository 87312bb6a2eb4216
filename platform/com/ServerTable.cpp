// The table of loaded in-process servers.
#include "com/ServerTable.h"

#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <objbase.h>
#include <winerror.h>

#include <mutex>
#include <vector>

#include "kernel/CodePage.h"

namespace qw::com::servers {
namespace {

struct Server {
    std::string path;
    HMODULE module;
};

std::recursive_mutex gLock;  // a server's DllCanUnloadNow may create objects itself
std::vector<Server> gServers;

}  // namespace

HMODULE Load(const std::string& path, HRESULT* error) {
    std::lock_guard guard(gLock);
    for (const Server& s : gServers)
        if (codepage::EqualNoCaseAnsi(s.path, path)) return s.module;
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        DWORD e = GetLastError();
        *error = e == ERROR_MOD_NOT_FOUND ? CO_E_DLLNOTFOUND : HRESULT_FROM_WIN32(e);
        return nullptr;
    }
    gServers.push_back({path, module});
    return module;
}

void FreeUnused(bool all) {
    std::vector<HMODULE> unload;
    {
        std::lock_guard guard(gLock);
        for (auto it = gServers.begin(); it != gServers.end();) {
            auto canUnload =
                reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(it->module, "DllCanUnloadNow"));
            bool free = all || (canUnload != nullptr && canUnload() == S_OK);
            if (free) {
                unload.push_back(it->module);
                it = gServers.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (HMODULE m : unload) FreeLibrary(m);
}

}  // namespace qw::com::servers

STDAPI_(void) CoFreeUnusedLibraries() {
    qw::com::servers::FreeUnused(false);
}
