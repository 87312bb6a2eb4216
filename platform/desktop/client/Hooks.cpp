#include "desktop/client/Hooks.h"

#include <errhandlingapi.h>
#include <unistd.h>
#include <winerror.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/Unsupported.h"

namespace qw::desktop::hooks {
namespace {

struct Hook {
    uint32_t handle;
    uint32_t tid;
    int id;
    HOOKPROC proc;
};

struct Registry {
    std::mutex lock;
    std::vector<Hook> hooks;  // newest last
    uint32_t next = 0x100;
};

Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

std::atomic<int> installed{0};

uint32_t Tid() {
    return static_cast<uint32_t>(gettid());
}

// The hook after `handle` in its chain (newest to oldest), or none.
bool Next(uint32_t tid, int id, uint32_t after, Hook* found) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    bool passed = after == 0;
    for (auto it = r.hooks.rbegin(); it != r.hooks.rend(); ++it) {
        if (it->tid != tid || it->id != id) continue;
        if (passed) {
            *found = *it;
            return true;
        }
        if (it->handle == after) passed = true;
    }
    return false;
}

// The hook being called on this thread, for CallNextHookEx without a handle.
thread_local uint32_t calling = 0;

LRESULT Invoke(const Hook& hook, int code, WPARAM wParam, LPARAM lParam) {
    uint32_t outer = calling;
    calling = hook.handle;
    LRESULT r = hook.proc(code, wParam, lParam);
    calling = outer;
    return r;
}

bool Supported(int id) {
    switch (id) {
        case WH_KEYBOARD:
        case WH_MOUSE:
        case WH_GETMESSAGE:
        case WH_CALLWNDPROC:
        case WH_CALLWNDPROCRET:
            return true;
        default:
            return false;
    }
}

bool ThreadOfThisProcess(DWORD tid) {
    std::string task = "/proc/self/task/" + std::to_string(tid);
    return access(task.c_str(), F_OK) == 0;
}

}  // namespace

bool Any(int idHook) {
    if (installed.load(std::memory_order_relaxed) == 0) return false;
    Hook h;
    return Next(Tid(), idHook, 0, &h);
}

LRESULT Call(int idHook, int code, WPARAM wParam, LPARAM lParam) {
    Hook h;
    if (!Next(Tid(), idHook, 0, &h)) return 0;
    return Invoke(h, code, wParam, lParam);
}

uint32_t Add(uint32_t tid, int idHook, HOOKPROC proc) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    uint32_t handle = r.next++;
    r.hooks.push_back(Hook{handle, tid, idHook, proc});
    installed.fetch_add(1);
    return handle;
}

bool Remove(uint32_t handle) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    auto it = std::find_if(r.hooks.begin(), r.hooks.end(),
                           [&](const Hook& h) { return h.handle == handle; });
    if (it == r.hooks.end()) return false;
    r.hooks.erase(it);
    installed.fetch_sub(1);
    return true;
}

}  // namespace qw::desktop::hooks

using namespace qw::desktop::hooks;

HHOOK WINAPI SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId) {
    if (idHook < WH_MSGFILTER || idHook > WH_MOUSE_LL) {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return HHOOK();
    }
    if (lpfn == nullptr) {
        SetLastError(ERROR_INVALID_FILTER_PROC);
        return HHOOK();
    }
    if (!Supported(idHook)) {
        // Journal, CBT, shell and message-filter hooks have nothing to watch yet
        // (no dialogs).
        SetLastError(hmod || (dwThreadId != 0 && ThreadOfThisProcess(dwThreadId))
                         ? qw::UnsupportedError("SetWindowsHookExA: hook " + std::to_string(idHook))
                         : ERROR_HOOK_NEEDS_HMOD);
        return HHOOK();
    }
    if (dwThreadId != 0 && ThreadOfThisProcess(dwThreadId))
        return HHOOK(Add(dwThreadId, idHook, lpfn));
    if (dwThreadId != 0 && hmod) return SetRemote(idHook, lpfn, hmod, dwThreadId);
    // A hook for every thread runs inside every process of the desktop, which
    // is not done yet; without a module Windows refuses it at once.
    SetLastError(hmod ? qw::UnsupportedError("SetWindowsHookExA: a hook for every thread")
                      : ERROR_HOOK_NEEDS_HMOD);
    return HHOOK();
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hhk) {
    if (IsRemote(hhk)) return UnhookRemote(hhk);
    if (!Remove(hhk.value)) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    return TRUE;
}

LRESULT WINAPI CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
    // The chain continues after the hook being called on this thread.
    uint32_t current = calling != 0 ? calling : hhk.value;
    Hook self;
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        auto it = std::find_if(r.hooks.begin(), r.hooks.end(),
                               [&](const Hook& h) { return h.handle == current; });
        if (it == r.hooks.end()) return 0;
        self = *it;
    }
    Hook next;
    if (!Next(self.tid, self.id, self.handle, &next)) return 0;
    return Invoke(next, nCode, wParam, lParam);
}
