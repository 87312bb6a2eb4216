// A caller's transaction over several registry calls of one thread.
#include <winerror.h>

#include <new>

#include "registry/Registry.h"
#include "registry/RegistryState.h"

namespace qw::registry {
namespace {

int64_t LastKeyId(Database& db) {
    Query q(db,
            "SELECT coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'reg_key'),"
            " (SELECT max(id) FROM reg_key), 0)");
    return q.Step() ? q.Int(0) : 0;
}

template <class Body>
LONG Guarded(Body&& body) noexcept {
    try {
        body();
        return ERROR_SUCCESS;
    } catch (const SqlError& e) {
        return e.Win32();
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    } catch (...) {
        return ERROR_REGISTRY_IO_FAILED;
    }
}

}  // namespace

ScopedTransaction::ScopedTransaction(Kind kind) {
    RegistryState& state = RegistryState::Get();
    state.Mutex().lock();
    locked_ = true;
    bool misuse = false;
    status_ = Guarded([&] {
        Database& db = state.Db();
        // The snapshot of a read scope could not become a write lock without a race.
        if (kind == kWrite && db.ScopeDepth() > 0 && !db.ScopeWrites()) {
            misuse = true;
            return;
        }
        db.BeginScope(kind == kWrite);
        open_ = true;
        if (kind == kWrite) {
            lastKeyId_ = LastKeyId(db);
        } else {
            // A read scope makes no keys. Its snapshot starts here rather than at its
            // first read, with the check of the keys this connection knows.
            lastKeyId_ = -1;
            db.CheckKeyCache();
        }
    });
    if (misuse) status_ = ERROR_INVALID_FUNCTION;
}

ScopedTransaction::~ScopedTransaction() {
    if (open_) End(false);
    if (locked_) RegistryState::Get().Mutex().unlock();
}

LONG ScopedTransaction::Commit() {
    if (!open_) return status_ != ERROR_SUCCESS ? status_ : ERROR_INVALID_FUNCTION;
    End(true);
    return status_;
}

void ScopedTransaction::End(bool commit) noexcept {
    RegistryState& state = RegistryState::Get();
    open_ = false;
    LONG rc = Guarded([&] { state.Db().EndScope(commit); });
    if (lastKeyId_ >= 0 && (!commit || rc != ERROR_SUCCESS)) state.ForgetKeysAbove(lastKeyId_);
    if (commit) status_ = rc;
}

}  // namespace qw::registry
