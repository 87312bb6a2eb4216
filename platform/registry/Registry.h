// The registry's platform-internal interface, for the installer and for tests.
// Programs use the Windows functions of winreg.h.
#pragma once

#include <winreg.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace qw::registry {

// Opens an existing key (and every key below it, now and later) to all users, as
// an installer does with a key that limited users must be able to write. ANSI
// subkey path. Needs an administrator or power user (ERROR_ACCESS_DENIED);
// ERROR_FILE_NOT_FOUND when the key does not exist.
LONG GrantAllUsers(HKEY root, std::string_view subkey);

// Opens the machine's registry now, as the first registry call would, for a program that
// must tell a person what is wrong: ERROR_SUCCESS, or the error that the calls return
// (ERROR_REGISTRY_IO_FAILED for a missing file, ERROR_REGISTRY_CORRUPT for an empty or
// damaged one or one that is no registry) and in *why what is wrong, such as
// "registry.db of machine /m is missing". A registry is made only with its machine.
LONG Connect(std::string* why = nullptr);

// How long a call waits for another process's write to finish before it fails
// with ERROR_REGISTRY_IO_FAILED. Five seconds unless changed.
void SetBusyTimeout(std::chrono::milliseconds timeout);

// While it lives, the registry calls of this thread are one transaction: a write
// scope takes the write lock first (other processes wait for it, and see all of its
// writes or none); a read scope reads one snapshot. Other threads of the process wait
// until the scope ends. Scopes nest; a write scope cannot open inside a read scope.
// Rolled back unless committed, also when the process dies; handles of keys that a
// rolled-back scope created then fail with ERROR_KEY_DELETED. Destroy it on the
// thread that made it.
class ScopedTransaction {
public:
    enum Kind { kRead, kWrite };
    explicit ScopedTransaction(Kind kind);
    ~ScopedTransaction();
    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;

    // ERROR_SUCCESS when the transaction began; else why not (then every call
    // inside runs on its own and Commit fails with this code).
    LONG Status() const { return status_; }
    // Makes the writes of the scope one step; the error when they could not be kept.
    LONG Commit();

private:
    void End(bool commit) noexcept;

    LONG status_;
    bool open_ = false;
    bool locked_ = false;
    int64_t lastKeyId_ = 0;  // keys above it were made inside the scope; -1 for a read scope
};

// The registry transactions of this process so far, for benchmarks and tests that count what
// an operation costs: a registry call that reached the database outside a scope is one
// (SQLite's own for a single read), a ScopedTransaction is one with all the calls inside;
// `writes` of them wrote, or could have.
struct TransactionCounts {
    uint64_t total = 0;
    uint64_t writes = 0;
};
TransactionCounts Transactions();

}  // namespace qw::registry
