// The GDI object table of this process.
#include <map>
#include <mutex>

#include "gdi/GdiObject.h"

namespace qw::gdi::objects {
namespace {

struct Entry {
    std::shared_ptr<Object> object;
    bool stock;
};

struct Table {
    std::mutex lock;
    std::map<uint32_t, Entry> entries;
    uint32_t next = 0x00010000;  // below: the stock objects' fixed handles
};

Table& table() {
    static Table* t = new Table;  // objects may still be deleted during static destruction
    return *t;
}

}  // namespace

uint32_t Insert(std::shared_ptr<Object> object) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    uint32_t handle = t.next++;
    t.entries.emplace(handle, Entry{std::move(object), false});
    return handle;
}

std::shared_ptr<Object> InsertStock(uint32_t handle, std::shared_ptr<Object> object) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto [it, inserted] = t.entries.emplace(handle, Entry{std::move(object), true});
    return it->second.object;
}

bool IsStock(uint32_t handle) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.entries.find(handle);
    return it != t.entries.end() && it->second.stock;
}

std::shared_ptr<Object> Find(uint32_t handle) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.entries.find(handle);
    return it == t.entries.end() ? nullptr : it->second.object;
}

bool Remove(uint32_t handle) {
    std::shared_ptr<Object> gone;  // destroyed outside the lock
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.entries.find(handle);
    if (it == t.entries.end() || it->second.stock) return false;
    gone = std::move(it->second.object);
    t.entries.erase(it);
    return true;
}

}  // namespace qw::gdi::objects
