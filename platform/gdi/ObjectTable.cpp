// The GDI object table of this process.
#include <map>
#include <mutex>

#include "gdi/Bitmap.h"
#include "gdi/GdiObject.h"
#include "kernel/BitmapImage.h"
#include "kernel/UserHandles.h"

namespace qw::gdi::objects {
namespace {

struct Entry {
    std::shared_ptr<Object> object;
    bool stock = false;
    // A shared bitmap that the kernel loaded (LR_SHARED): DeleteObject leaves it.
    bool shared = false;
};

struct Table {
    std::mutex lock;
    std::map<uint32_t, Entry> entries;
};

Table& table() {
    static Table* t = new Table;  // objects may still be deleted during static destruction
    return *t;
}

// A bitmap that the kernel loaded becomes one of ours the first time its handle comes
// here, under the kernel's handle: from then on its pixels are ours alone.
std::map<uint32_t, Entry>::iterator Adopt(Table& t, uint32_t handle) {
    images::Image image;
    bool shared = false;
    if (!bitmaps::TakeBitmap(HBITMAP(handle), &image, &shared)) return t.entries.end();
    std::shared_ptr<Bitmap> bitmap = Bitmap::FromImage(std::move(image));
    if (!bitmap) return t.entries.end();
    return t.entries.emplace(handle, Entry{std::move(bitmap), false, shared}).first;
}

}  // namespace

uint32_t Insert(std::shared_ptr<Object> object) {
    // Numbered with the kernel's icons, bitmaps and menus, so no two objects of the
    // process share a value.
    uint32_t handle = NewUserHandle();
    Table& t = table();
    std::lock_guard guard(t.lock);
    t.entries.emplace(handle, Entry{std::move(object)});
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
    if (it == t.entries.end()) it = Adopt(t, handle);
    return it == t.entries.end() ? nullptr : it->second.object;
}

bool Remove(uint32_t handle) {
    std::shared_ptr<Object> gone;  // destroyed outside the lock
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.entries.find(handle);
    if (it == t.entries.end()) it = Adopt(t, handle);
    if (it == t.entries.end() || it->second.stock || it->second.shared) return false;
    gone = std::move(it->second.object);
    t.entries.erase(it);
    return true;
}

bool IsKept(uint32_t handle) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.entries.find(handle);
    return it != t.entries.end() && (it->second.stock || it->second.shared);
}

}  // namespace qw::gdi::objects
