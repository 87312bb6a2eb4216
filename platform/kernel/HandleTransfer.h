// Duplicating handles: within the process, and out of another process of the machine.
//
// Each process that holds an object able to cross (events, sections, processes) serves
// a small Unix socket in the abstract namespace, named after the machine and the process
// (pid and start time). DuplicateHandle with another process as the source connects to
// it and sends the handle value; the source process checks the caller (same user through
// SO_PEERCRED, a live process registered on the same machine), describes the object in a
// TransferRecord and passes the descriptors that carry its state with SCM_RIGHTS. The
// caller rebuilds the object around them, so both processes then share one kernel object.
#pragma once

#include <wintypes.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/HandleTable.h"
#include "kernel/UniqueFd.h"

namespace qw {

enum class TransferKind : uint32_t { Event = 1, Section = 2, Process = 3 };

// What travels with the descriptors. Fixed size, read only by this library's own code.
struct TransferRecord {
    TransferKind kind{};
    uint32_t flags = 0;   // event: 1 manual reset; section: its page protection
    uint32_t pid = 0;     // process
    uint64_t number = 0;  // section: its size; process: its start time
    char name[256] = {};  // the named object's key; empty for an unnamed object
};

// A kernel object that DuplicateHandle can copy: mixed into the object's class.
class Duplicable {
public:
    virtual ~Duplicable() = default;
    // The object for a new handle to the same kernel object with `access`.
    virtual std::shared_ptr<KernelObject> WithAccess(ACCESS_MASK access) const = 0;
    virtual ACCESS_MASK Access() const = 0;
    // For another process: fills the record and the descriptors to pass (not owned).
    // False for an object that cannot leave this process.
    virtual bool Describe(TransferRecord* record, std::vector<int>* fds) const = 0;
};

namespace transfer {

// The object a record and its descriptors stand for; null with *error when they do not fit.
std::shared_ptr<KernelObject> Rebuild(const TransferRecord& record, std::vector<UniqueFd> fds,
                                      ACCESS_MASK access, DWORD* error);

// Starts this process's socket unless it runs. Called when an object that can cross is made.
void ServeHandles();

// Asks process (pid, startTime) for a copy of its handle. Null with *error on failure.
struct Request {
    uint32_t handle = 0;
    uint32_t access = 0;
    uint32_t options = 0;  // DUPLICATE_SAME_ACCESS, DUPLICATE_CLOSE_SOURCE
};
std::shared_ptr<KernelObject> Fetch(uint32_t pid, uint64_t startTime, int pidfd,
                                    const Request& request, DWORD* error);

}  // namespace transfer
}  // namespace qw
