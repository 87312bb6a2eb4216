// Kernel objects that a thread can wait for: events, processes, threads. Each offers a
// descriptor that poll() reports readable while the object may be signalled, so that
// waits, including the desktop's MsgWaitForMultipleObjects, can poll several objects and
// other descriptors (a message queue) at once.
#pragma once

#include <wintypes.h>

#include <memory>
#include <span>
#include <vector>

#include "kernel/HandleTable.h"

namespace qw {

class Waitable : public KernelObject {
public:
    // Readable (POLLIN) while the object may be signalled. A readable descriptor is a
    // hint; TryAcquire decides.
    virtual int PollFd() const = 0;
    // True when the object is signalled, and then takes it: an auto-reset event is reset
    // by a successful wait, as on Windows. Other objects stay signalled.
    virtual bool TryAcquire() = 0;
    // Gives back what TryAcquire took, when a wait for all objects could not take the rest.
    virtual void Unacquire() {}
    // Whether this handle was opened with SYNCHRONIZE.
    virtual bool MayWait() const { return true; }
};

namespace wait {

// The waitable object behind a handle, including the pseudo handles of the current
// process (-1) and thread (-2). Null with *error ERROR_INVALID_HANDLE for a handle that
// is not open or not waitable, ERROR_ACCESS_DENIED without SYNCHRONIZE.
std::shared_ptr<Waitable> Resolve(HANDLE handle, DWORD* error);

// A wait over resolved objects: WAIT_OBJECT_0 + index of the first
// signalled object (or WAIT_OBJECT_0 once all are, with `all`), or WAIT_TIMEOUT.
// INFINITE waits for ever. Callers may add objects of their own (a message queue).
DWORD Wait(std::span<const std::shared_ptr<Waitable>> objects, bool all, DWORD milliseconds);

// Whether the descriptor is readable now.
bool IsReadable(int fd);

}  // namespace wait
}  // namespace qw
