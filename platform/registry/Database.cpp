#include "registry/Database.h"

#include <winerror.h>

#include <atomic>
#include <span>
#include <thread>

#include "registry/Registry.h"
#include "registry/Schema.h"

namespace qw::registry {

LONG SqlError::Win32() const {
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return ERROR_REGISTRY_CORRUPT;
        case SQLITE_NOMEM:
            return ERROR_OUTOFMEMORY;
        case SQLITE_FULL:
            return ERROR_DISK_FULL;
        // Busy past the timeout, locked, I/O errors, a file that cannot be opened or written.
        default:
            return ERROR_REGISTRY_IO_FAILED;
    }
}

Database::Database(const std::filesystem::path& file, std::chrono::milliseconds busyTimeout)
    : busyTimeout_(busyTimeout) {
    // The session serialises all use of the connection, so SQLite needs no mutex of its own.
    int rc =
        sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    try {
        Check(rc);
        sqlite3_busy_handler(db_, &Database::BusyWait, this);
        EnterWal();
        // WAL commits are atomic against a killed process without an fsync per call;
        // only a power cut can lose the last few, and never tears one.
        Exec("PRAGMA synchronous=NORMAL");
        Exec("PRAGMA foreign_keys=ON");
        EnsureSchema(*this);
    } catch (...) {
        for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
        statements_.clear();
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

// Switching a new file to WAL needs the exclusive lock, and SQLite answers a busy lock
// there at once instead of calling the busy handler: two processes opening a new
// registry together would fail. Wait for it as for any other lock.
void Database::EnterWal() {
    for (int count = 0;; ++count) {
        try {
            Query mode(*this, "PRAGMA journal_mode=WAL");
            if (!mode.Step() || mode.Text(0) != "wal") throw SqlError{SQLITE_CANTOPEN};
            return;
        } catch (const SqlError& e) {
            if ((e.code & 0xff) != SQLITE_BUSY || !BusyWait(this, count)) throw;
        }
    }
}

Database::~Database() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
}

void Database::Check(int rc) const {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) throw SqlError{rc};
}

sqlite3_stmt* Database::Prepare(const char* sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    Check(sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr));
    statements_.emplace(sql, stmt);
    return stmt;
}

void Database::Exec(const char* sql) {
    Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr));
}

// A registry write holds the lock for microseconds, so the first waits are short;
// SQLite's own handler would sleep a millisecond or more from the first try.
int Database::BusyWait(void* self, int count) {
    auto* db = static_cast<Database*>(self);
    auto now = std::chrono::steady_clock::now();
    if (count == 0) db->busySince_ = now;
    if (now - db->busySince_ >= db->busyTimeout_) return 0;
    using std::chrono::microseconds;
    std::this_thread::sleep_for(count < 20    ? microseconds(20)
                                : count < 100 ? microseconds(200)
                                              : microseconds(1000));
    return 1;
}

Query& Query::Bind(int index, int64_t value) {
    int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) throw SqlError{rc};
    return *this;
}

Query& Query::Bind(int index, std::string_view text) {
    // A null pointer would bind NULL; an empty name is the empty text.
    int rc = sqlite3_bind_text(stmt_, index, text.empty() ? "" : text.data(),
                               static_cast<int>(text.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK) throw SqlError{rc};
    return *this;
}

Query& Query::BindBlob(int index, const void* data, size_t size) {
    int rc = size == 0 ? sqlite3_bind_zeroblob(stmt_, index, 0)
                       : sqlite3_bind_blob64(stmt_, index, data, size, SQLITE_STATIC);
    if (rc != SQLITE_OK) throw SqlError{rc};
    return *this;
}

bool Query::Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw SqlError{rc};
}

std::string_view Query::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    int size = sqlite3_column_bytes(stmt_, column);
    return text == nullptr ? std::string_view()
                           : std::string_view(reinterpret_cast<const char*>(text), size);
}

std::string_view Query::Blob(int column) const {
    const void* data = sqlite3_column_blob(stmt_, column);
    int size = sqlite3_column_bytes(stmt_, column);
    return data == nullptr ? std::string_view()
                           : std::string_view(static_cast<const char*>(data), size);
}

namespace {
std::atomic<uint64_t> allTransactions{0};
std::atomic<uint64_t> writeTransactions{0};

void CountTransaction(bool write) {
    allTransactions.fetch_add(1, std::memory_order_relaxed);
    if (write) writeTransactions.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

void CountCall() {
    allTransactions.fetch_add(1, std::memory_order_relaxed);
}

TransactionCounts Transactions() {
    return {allTransactions.load(), writeTransactions.load()};
}

void Database::BeginScope(bool write) {
    if (scopeDepth_ == 0) {
        CountTransaction(write);
        Exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
        scopeWrites_ = write;
    } else {
        if (ScopeLost()) throw SqlError{SQLITE_ABORT};
        Exec("SAVEPOINT qw_scope");
    }
    ++scopeDepth_;
}

void Database::EndScope(bool commit) {
    --scopeDepth_;
    bool lost = sqlite3_get_autocommit(db_) != 0;
    if (scopeDepth_ == 0) {
        if (lost) {
            if (commit) throw SqlError{SQLITE_ABORT};
            return;
        }
        // A failed COMMIT leaves the transaction open; it must not outlive the scope.
        int rc = sqlite3_exec(db_, commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            if (commit) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw SqlError{rc};
        }
        return;
    }
    if (lost) throw SqlError{SQLITE_ABORT};
    if (!commit) Exec("ROLLBACK TO qw_scope");
    Exec("RELEASE qw_scope");
}

Transaction::Transaction(Database& db, Kind kind) : db_(db), nested_(db.ScopeDepth() > 0) {
    if (!nested_) {
        if (kind == kWrite) writeTransactions.fetch_add(1, std::memory_order_relaxed);
        Query(db_, kind == kWrite ? "BEGIN IMMEDIATE" : "BEGIN").Run();
        return;
    }
    // Outside the lost transaction the call would run on its own, unlike its scope.
    if (db_.ScopeLost()) throw SqlError{SQLITE_ABORT};
    Query(db_, "SAVEPOINT qw_call").Run();
}

Transaction::~Transaction() {
    if (!open_) return;
    // Nothing useful can be done about a failed rollback; SQLite rolls back on its own
    // when the next statement finds the transaction broken.
    const char* const steps[] = {"ROLLBACK TO qw_call", "RELEASE qw_call"};
    const char* const plain[] = {"ROLLBACK"};
    for (const char* sql :
         nested_ ? std::span<const char* const>(steps) : std::span<const char* const>(plain)) {
        if (db_.ScopeLost()) return;
        sqlite3_stmt* stmt = nullptr;
        try {
            stmt = db_.Prepare(sql);
        } catch (const SqlError&) {
            return;
        }
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
}

void Transaction::Commit() {
    Query(db_, nested_ ? "RELEASE qw_call" : "COMMIT").Run();
    open_ = false;
}

}  // namespace qw::registry
