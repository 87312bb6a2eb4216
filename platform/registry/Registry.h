// The registry's platform-internal interface, for the installer and for tests.
// Programs use the Windows functions of winreg.h.
#pragma once

#include <winreg.h>

#include <chrono>
#include <cstdint>
#include <string_view>

namespace qw::registry {

// Opens an existing key (and every key below it, now and later) to all users, as
// an installer does with a key that limited users must be able to write. ANSI
// subkey path. Needs an administrator or power user (ERROR_ACCESS_DENIED);
// ERROR_FILE_NOT_FOUND when the key does not exist.
LONG GrantAllUsers(HKEY root, std::string_view subkey);

// How long a call waits for another process's write to finish before it fails
// with ERROR_REGISTRY_IO_FAILED. Five seconds unless changed.
void SetBusyTimeout(std::chrono::milliseconds timeout);

// The registry transactions of this process so far, for benchmarks and tests that count what
// an operation costs: every registry call that reached the database is one transaction
// (SQLite's own for a single read), and `writes` of them wrote.
struct TransactionCounts {
    uint64_t total = 0;
    uint64_t writes = 0;
};
TransactionCounts Transactions();

}  // namespace qw::registry
