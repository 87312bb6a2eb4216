// DllMain: a library's entry point, called when it comes into the process and when it goes.
#include <libloaderapi.h>

#include "kernel/ModuleEntry.h"

namespace qw::modules {
using namespace detail;

namespace {

using DllEntry = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);

DllEntry EntryOf(const Module& m) {
    if (m.system != nullptr || &m == &Program()) return nullptr;
    return reinterpret_cast<DllEntry>(OwnSymbol(m, "DllMain"));
}

}  // namespace

bool detail::RunAttach(Module& m) {
    DllEntry entry = EntryOf(m);
    if (entry == nullptr || m.attached) return true;
    if (entry(m.handle, DLL_PROCESS_ATTACH, nullptr)) {
        m.attached = true;
        return true;
    }
    // Windows calls the entry point once more to let the library undo what it did.
    entry(m.handle, DLL_PROCESS_DETACH, nullptr);
    return false;
}

void detail::RunDetach(Module& m) {
    if (!m.attached) return;
    m.attached = false;
    if (DllEntry entry = EntryOf(m)) entry(m.handle, DLL_PROCESS_DETACH, nullptr);
}

bool AttachLinkedLibraries(std::string* failed) {
    std::lock_guard guard(LoaderLock());
    std::vector<std::string> objects = LoadedObjectNames();
    // The libraries a program needs come after it in the loader's order: the last first.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        Module* m = FindByHostFile(*it);
        if (m == nullptr || RunAttach(*m)) continue;
        if (failed != nullptr) *failed = m->fileName;
        return false;
    }
    return true;
}

}  // namespace qw::modules
