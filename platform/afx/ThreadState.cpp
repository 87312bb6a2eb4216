#include "ThreadState.h"

#include <memory>
#include <unordered_map>

#include "ObjectMaps.h"

namespace qw::afx {
namespace {

// Plain values, so that they stay usable while the thread's other objects are
// destroyed at its end.
thread_local CWinThread* t_thread = nullptr;
thread_local CWnd* t_creating = nullptr;
thread_local MSG t_message{};

std::unordered_map<uint32_t, std::unique_ptr<CWnd>>& Temporaries() {
    thread_local std::unordered_map<uint32_t, std::unique_ptr<CWnd>> map;
    return map;
}

}  // namespace

DWORD CurrentThreadId() {
    thread_local const DWORD tid = GetCurrentThreadId();  // asked on every message
    return tid;
}

CWinThread*& CurrentThread() {
    return t_thread;
}

CWnd*& WindowBeingCreated() {
    return t_creating;
}

MSG& CurrentMessage() {
    return t_message;
}

CWnd* FindTemporary(HWND hWnd) {
    auto& map = Temporaries();
    auto it = map.find(hWnd.value);
    return it != map.end() ? it->second.get() : nullptr;
}

CWnd* AddTemporary(HWND hWnd) {
    auto wnd = std::make_unique<CWnd>();
    wnd->m_hWnd = hWnd;
    CWnd* raw = wnd.get();
    Temporaries()[hWnd.value] = std::move(wnd);
    return raw;
}

void FreeTemporaries() {
    // A temporary object only borrows its window: it must not destroy it.
    std::unordered_map<uint32_t, std::unique_ptr<CWnd>> map;
    map.swap(Temporaries());
    for (auto& [value, wnd] : map) wnd->m_hWnd = HWND();
    objects::FreeTemporaries();
}

}  // namespace qw::afx
