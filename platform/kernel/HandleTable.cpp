#include "kernel/HandleTable.h"

#include <handleapi.h>

#include <mutex>
#include <unordered_map>

namespace qw::handles {
namespace {

struct Table {
    std::mutex lock;
    std::unordered_map<uint32_t, std::shared_ptr<KernelObject>> objects;
    // Windows hands out multiples of four; so do we, which keeps the values
    // distinct from small integers that a caller might mistake for handles.
    uint32_t next = 0x40;
};

Table& table() {
    static Table* t = new Table;  // outlives every static destructor that may still close handles
    return *t;
}

}  // namespace

HANDLE Insert(std::shared_ptr<KernelObject> object) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    uint32_t value = t.next;
    t.next += 4;
    t.objects.emplace(value, std::move(object));
    return HANDLE(value);
}

std::shared_ptr<KernelObject> GetAny(HANDLE handle) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.objects.find(handle.value);
    if (it == t.objects.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

bool Remove(HANDLE handle) {
    std::shared_ptr<KernelObject> doomed;  // destroyed outside the lock
    Table& t = table();
    {
        std::lock_guard guard(t.lock);
        auto it = t.objects.find(handle.value);
        if (it == t.objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        doomed = std::move(it->second);
        t.objects.erase(it);
    }
    return true;
}

}  // namespace qw::handles

BOOL WINAPI CloseHandle(HANDLE hObject) {
    // -1 is the current process's pseudo handle; Windows lets it be closed, doing nothing.
    if (hObject == HANDLE(-1)) return TRUE;
    return qw::handles::Remove(hObject) ? TRUE : FALSE;
}
