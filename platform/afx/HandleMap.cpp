#include "HandleMap.h"

#include <mutex>
#include <unordered_map>

#include "ThreadState.h"

namespace qw::afx::handlemap {
namespace {

struct Entry {
    CWnd* wnd;
    DWORD tid;
};

struct Map {
    std::mutex lock;
    std::unordered_map<uint32_t, Entry> entries;
};

Map& TheMap() {
    static Map map;
    return map;
}

}  // namespace

bool Add(HWND hWnd, CWnd* wnd) {
    Map& m = TheMap();
    std::lock_guard guard(m.lock);
    return m.entries.emplace(hWnd.value, Entry{wnd, CurrentThreadId()}).second;
}

void Remove(HWND hWnd, const CWnd* wnd) {
    Map& m = TheMap();
    std::lock_guard guard(m.lock);
    auto it = m.entries.find(hWnd.value);
    if (it != m.entries.end() && it->second.wnd == wnd) m.entries.erase(it);
}

CWnd* Find(HWND hWnd) {
    Map& m = TheMap();
    std::lock_guard guard(m.lock);
    auto it = m.entries.find(hWnd.value);
    if (it == m.entries.end() || it->second.tid != CurrentThreadId()) return nullptr;
    return it->second.wnd;
}

}  // namespace qw::afx::handlemap
