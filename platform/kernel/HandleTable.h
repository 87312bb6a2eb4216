// The process's table of kernel objects: files, find searches, modules and
// whatever later layers add. A handle is a small number that is never reused
// while the process runs, so a stale handle fails instead of hitting a newer object.
#pragma once

#include <wintypes.h>

#include <memory>

namespace qw {

class KernelObject {
public:
    virtual ~KernelObject() = default;
};

namespace handles {

// Registers the object and returns its handle (never 0 or INVALID_HANDLE_VALUE).
HANDLE Insert(std::shared_ptr<KernelObject> object);

// The object behind the handle, or null (with ERROR_INVALID_HANDLE set) when the
// handle is not open or holds another kind of object.
template <class T>
std::shared_ptr<T> Get(HANDLE handle);

std::shared_ptr<KernelObject> GetAny(HANDLE handle);

// Drops the table's reference; false (ERROR_INVALID_HANDLE) for a handle not open.
bool Remove(HANDLE handle);

}  // namespace handles
}  // namespace qw

#include <errhandlingapi.h>
#include <winerror.h>

template <class T>
std::shared_ptr<T> qw::handles::Get(HANDLE handle) {
    auto object = std::dynamic_pointer_cast<T>(GetAny(handle));
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}
