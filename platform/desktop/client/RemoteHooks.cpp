// Window hooks on another process's thread. The installer names the hook's library
// by its host file and the procedure by its offset from the library's base; the
// target thread loads that library itself and hooks the procedure at that offset in
// its own copy, so the hook runs inside the target with the target's library state.
#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <winerror.h>

#include <mutex>
#include <set>
#include <unordered_map>

#include "desktop/client/Hooks.h"
#include "desktop/client/ThreadQueue.h"
#include "kernel/ModuleTable.h"
#include "kernel/WinPath.h"

namespace qw::desktop::hooks {
namespace {

// Remote hooks' handles are the server's numbers with this bit, apart from local ones.
constexpr uint32_t kRemoteBit = 0x80000000;

struct Installed {
    std::mutex lock;
    std::set<uint32_t> hooks;  // server numbers of the hooks this process set
};

Installed& installed() {
    static Installed* i = new Installed;
    return *i;
}

}  // namespace

// On a target thread: the hooks other processes set on it.
struct Placed {
    uint32_t handle;
    HMODULE module;
};
static thread_local std::unordered_map<uint32_t, Placed> placed;

HHOOK SetRemote(int idHook, HOOKPROC proc, HINSTANCE module, DWORD tid) {
    HMODULE holder = modules::ModuleFromAddress(reinterpret_cast<const void*>(proc));
    uintptr_t offset = 0;
    HMODULE found;
    if (!holder || holder != module ||
        !modules::AddressToOffset(reinterpret_cast<const void*>(proc), &found, &offset)) {
        // Windows wants the procedure inside the module it is given.
        SetLastError(holder ? ERROR_INVALID_FILTER_PROC : ERROR_HOOK_NEEDS_HMOD);
        return HHOOK();
    }
    std::filesystem::path path = modules::HostPath(module);
    if (path.empty()) {
        SetLastError(ERROR_HOOK_NEEDS_HMOD);
        return HHOOK();
    }
    proto::RemoteHookRequest request{true, 0, tid, idHook, path.string(), offset};
    proto::RemoteHookReply reply;
    if (!ThreadQueue::Current().CallChecked(request, &reply)) return HHOOK();
    Installed& i = installed();
    std::lock_guard guard(i.lock);
    i.hooks.insert(reply.hook);
    return HHOOK(kRemoteBit | reply.hook);
}

bool IsRemote(HHOOK hook) {
    if ((hook.value & kRemoteBit) == 0) return false;
    Installed& i = installed();
    std::lock_guard guard(i.lock);
    return i.hooks.count(hook.value & ~kRemoteBit) != 0;
}

BOOL UnhookRemote(HHOOK hook) {
    uint32_t id = hook.value & ~kRemoteBit;
    proto::RemoteHookRequest request{false, id, 0, 0, {}, 0};
    proto::RemoteHookReply reply;
    bool ok = ThreadQueue::Current().CallChecked(request, &reply);
    // Whatever the desktop answered, it keeps no such hook now; unanswered, the hook stays.
    if (ok || reply.error != 0) {
        Installed& i = installed();
        std::lock_guard guard(i.lock);
        i.hooks.erase(id);
    }
    return ok ? TRUE : FALSE;
}

}  // namespace qw::desktop::hooks

namespace qw::desktop {

void ThreadQueue::On(const proto::RemoteHookChangedEvent& e) {
    if (!e.install) {
        auto it = hooks::placed.find(e.hook);
        if (it == hooks::placed.end()) return;
        hooks::Remove(it->second.handle);
        FreeLibrary(it->second.module);
        hooks::placed.erase(it);
        return;
    }
    // Windows loads the library quietly; a hook whose library fails to load here
    // does not run in this thread, and the installer is not told.
    DWORD error = GetLastError();
    HMODULE module = LoadLibraryA(paths::ToWindows(e.path.str()).c_str());
    SetLastError(error);
    if (!module) return;
    const void* proc = modules::OffsetToAddress(module, static_cast<uintptr_t>(e.offset));
    if (proc == nullptr || modules::ModuleFromAddress(proc) != module) {
        FreeLibrary(module);
        return;
    }
    uint32_t handle =
        hooks::Add(tid_, e.idHook, reinterpret_cast<HOOKPROC>(const_cast<void*>(proc)));
    hooks::placed[e.hook] = hooks::Placed{handle, module};
}

}  // namespace qw::desktop
