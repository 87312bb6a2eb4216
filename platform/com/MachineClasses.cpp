// The machine's own classes that live in a library of their own (the task scheduler): the
// library is loaded, from beside this one, the first time its class is asked for, and its
// static initialisers register the class. A program that never asks maps nothing of it.
#include "com/MachineClasses.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "com/BuiltinClasses.h"

namespace qw::com {
namespace {

struct MachineClassLibrary {
    CLSID clsid;
    const char* library;
};

// {148BD52A-A2AB-11CE-B11F-00AA00530503}: CLSID_CTaskScheduler.
constexpr MachineClassLibrary kLibraries[] = {
    {{0x148BD52A, 0xA2AB, 0x11CE, {0xB1, 0x1F, 0x00, 0xAA, 0x00, 0x53, 0x05, 0x03}},
     "libqwtaskscheduler.so"},
};

std::string Beside(const char* library) {
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&LoadMachineClass), &self) == 0 || self.dli_fname == nullptr)
        return library;
    std::string path = self.dli_fname;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? library : path.substr(0, slash + 1) + library;
}

}  // namespace

BuiltinGetClassObject LoadMachineClass(const CLSID& clsid) {
    static std::mutex lock;
    for (const MachineClassLibrary& entry : kLibraries) {
        if (!IsEqualGUID(entry.clsid, clsid)) continue;
        std::lock_guard guard(lock);
        // Kept loaded for the rest of the process (the library is linked -z nodelete).
        if (dlopen(Beside(entry.library).c_str(), RTLD_NOW | RTLD_GLOBAL) == nullptr)
            return nullptr;
        return FindBuiltinClass(clsid);
    }
    return nullptr;
}

}  // namespace qw::com
