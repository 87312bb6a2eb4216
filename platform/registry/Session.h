// The registry state of this process: the database connection (opened on the first
// call), the table of open key handles, and the lock that makes each call one step.
#pragma once

#include <winerror.h>
#include <winreg.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#include "registry/Access.h"
#include "registry/Database.h"
#include "registry/Tree.h"

namespace qw::registry {

struct OpenKey {
    int64_t id = 0;
    Hive hive = Hive::kUser;
    REGSAM granted = 0;

    KeyRow Row() const { return KeyRow{id, 0, false}; }
};

class Session {
public:
    static Session& Get();

    // Recursive: a thread inside a ScopedTransaction makes its calls while holding it.
    std::recursive_mutex& Mutex() { return mutex_; }
    // The connection; opened on demand, so that a registry that was locked or
    // missing at the first call can still be reached later. Throws SqlError, or
    // FileError when registry.db is no registry (then Failure() tells why).
    Database& Db();
    // Why the last attempt to open the registry failed, for a person: "registry.db of
    // machine /m is missing". Empty once it opened.
    const std::string& Failure() const { return failure_; }
    // The key behind a predefined or opened handle; ERROR_INVALID_HANDLE otherwise.
    LONG Resolve(HKEY handle, OpenKey* key);
    HKEY Insert(const OpenKey& key);
    bool Remove(HKEY handle);
    void SetBusyTimeout(std::chrono::milliseconds timeout);
    // Handles of keys with a higher id name keys that a rollback took back.
    void ForgetKeysAbove(int64_t id);
    // Whether the call under way has used the connection outside a scope (for Transactions()).
    void StartCall() { reached_ = false; }
    bool ReachedOnItsOwn() const { return reached_ && db_ && db_->ScopeDepth() == 0; }

private:
    Session() = default;

    std::recursive_mutex mutex_;
    std::unique_ptr<Database> db_;
    std::string failure_;
    std::chrono::milliseconds busyTimeout_{5000};
    std::unordered_map<uint32_t, OpenKey> keys_;
    uint32_t next_ = 0x400;
    bool reached_ = false;
};

// Runs one registry call under the session's lock; no exception leaves it.
template <class Body>
LONG Call(Body&& body) noexcept {
    Session& session = Session::Get();
    std::lock_guard lock(session.Mutex());
    session.StartCall();
    struct Counted {
        Session& s;
        ~Counted() {
            if (s.ReachedOnItsOwn()) CountCall();
        }
    } counted{session};
    try {
        return body(session);
    } catch (const SqlError& e) {
        return e.Win32();
    } catch (const FileError& e) {
        return e.win32;
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    } catch (...) {
        // The machine itself could not be found or read.
        return ERROR_REGISTRY_IO_FAILED;
    }
}

}  // namespace qw::registry
