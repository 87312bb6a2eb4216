// The process's table of GDI objects: pens, brushes, fonts, bitmaps, regions and device
// contexts. A handle is a 32-bit number that is never reused while the process runs, so
// a stale handle fails instead of reaching a newer object; stock objects have fixed
// handles and outlive DeleteObject.
#pragma once

#include <errhandlingapi.h>
#include <winerror.h>
#include <wintypes.h>

#include <atomic>
#include <memory>

namespace qw::gdi {

class Object {
public:
    virtual ~Object() = default;
    virtual DWORD Type() const = 0;  // OBJ_*
    // How many device contexts have it selected: DeleteObject refuses it meanwhile.
    std::atomic<int> selections{0};
};

namespace objects {

// Handles up to this number are not objects: FillRect reads a "brush" of COLOR_* + 1
// as that system colour.
inline constexpr uint32_t kLastColorBrush = 31;

// Registers the object and returns its handle (kernel/UserHandles.h: numbered with the
// kernel's icons, bitmaps and menus).
uint32_t Insert(std::shared_ptr<Object> object);
// Registers a stock object under `handle` unless one is there already; returns the one
// registered.
std::shared_ptr<Object> InsertStock(uint32_t handle, std::shared_ptr<Object> object);
bool IsStock(uint32_t handle);
// A stock object or a shared bitmap of the kernel's (LR_SHARED): DeleteObject leaves it.
bool IsKept(uint32_t handle);

// The object behind the handle, or null when the handle is not open. A bitmap that the
// kernel loaded (LoadBitmapA, LoadImageA) is taken over at its first lookup, under its
// handle (kernel/BitmapImage.h).
std::shared_ptr<Object> Find(uint32_t handle);
// Drops the table's reference; false for a handle not open and for a kept object.
bool Remove(uint32_t handle);

}  // namespace objects

// The object of the given kind, or null with ERROR_INVALID_HANDLE.
template <class T>
std::shared_ptr<T> Lookup(uint32_t handle) {
    auto object = std::dynamic_pointer_cast<T>(objects::Find(handle));
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

template <class T, class Tag>
std::shared_ptr<T> Lookup(QwHandle<Tag> handle) {
    return Lookup<T>(handle.value);
}

}  // namespace qw::gdi
