#include "registry/Database.h"

#include <winerror.h>

#include <atomic>
#include <cstring>
#include <fstream>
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

namespace {

uint32_t BigEndian(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

// Whether an existing file is a registry, from the database header alone: SQLite itself
// would roll back a hot journal or checkpoint a log of a file that is not ours.
void CheckFile(const std::filesystem::path& file) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec == std::errc::no_such_file_or_directory)
        throw FileError{ERROR_REGISTRY_IO_FAILED, "is missing"};
    if (ec) throw FileError{ERROR_REGISTRY_IO_FAILED, "cannot be read (" + ec.message() + ")"};
    if (size == 0) throw FileError{ERROR_REGISTRY_CORRUPT, "is empty"};
    // The header's published layout: the magic text, the user version at 60 and the
    // application id at 68, both big-endian.
    unsigned char header[100] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) {
        if (!in.eof()) throw FileError{ERROR_REGISTRY_IO_FAILED, "cannot be read"};
        throw FileError{ERROR_REGISTRY_CORRUPT, "is not a registry"};
    }
    if (std::memcmp(header, "SQLite format 3", 16) != 0 || BigEndian(header + 68) != kApplicationId)
        throw FileError{ERROR_REGISTRY_CORRUPT, "is not a registry"};
    if (uint32_t version = BigEndian(header + 60); version != kSchemaVersion)
        throw FileError{ERROR_REGISTRY_CORRUPT,
                        "is a registry of another version (" + std::to_string(version) + ")"};
}

}  // namespace

Database::Database(const std::filesystem::path& file, std::chrono::milliseconds busyTimeout,
                   Mode mode)
    : busyTimeout_(busyTimeout) {
    std::error_code ec;
    const bool create = mode == Mode::kCreate && !std::filesystem::exists(file, ec) && !ec;
    if (!create) CheckFile(file);
    // The registry state serialises all use of the connection, so SQLite needs no mutex of its own.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    try {
        Check(rc);
        sqlite3_busy_handler(db_, &Database::BusyWait, this);
        // WAL commits are atomic against a killed process without an fsync per call;
        // only a power cut can lose the last few, and never tears one.
        Exec("PRAGMA synchronous=NORMAL");
        Exec("PRAGMA foreign_keys=ON");
        // Made before the log is turned on, so that the header in the file itself carries
        // the mark from the start.
        if (create) CreateSchema(*this);
        EnterWal();
    } catch (const SqlError& e) {
        for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
        statements_.clear();
        sqlite3_close_v2(db_);
        db_ = nullptr;
        const int code = e.code & 0xff;
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
            throw FileError{e.Win32(), "is damaged"};
        throw FileError{e.Win32(),
                        std::string("cannot be opened (") + sqlite3_errstr(e.code) + ")"};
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

void Database::CheckKeyCache() {
    if (keyCacheChecked_) return;
    Query q(*this, "PRAGMA data_version");
    int64_t version = q.Step() ? q.Int(0) : -1;
    if (version != keyCacheVersion_ || version < 0) {
        DropKeyCache();
        keyCacheVersion_ = version;
    }
    keyCacheChecked_ = true;
}

namespace {
std::string ChildName(int64_t parent, std::string_view folded) {
    std::string name = std::to_string(parent);
    name += '/';
    name += folded;
    return name;
}
}  // namespace

const KeyRow* Database::CachedChild(int64_t parent, std::string_view folded) {
    auto it = children_.find(ChildName(parent, folded));
    return it == children_.end() ? nullptr : &it->second;
}

const KeyRow* Database::CachedKey(int64_t id) {
    auto it = keys_.find(id);
    return it == keys_.end() ? nullptr : &it->second;
}

void Database::CacheKey(const KeyRow& row, std::string_view folded) {
    // A bound on what one connection keeps; refilled from the database as needed.
    if (keys_.size() >= 4096) DropKeyCache();
    children_.insert_or_assign(ChildName(row.parent, folded), row);
    keys_.insert_or_assign(row.id, row);
}

void Database::DropKeyCache() {
    children_.clear();
    keys_.clear();
    valueCache_.clear();
    valueCacheVersion_ = -1;
}

// Only a read scope's snapshot holds still: a write scope could take back what it read.
bool Database::ValueCacheValid() {
    if (scopeDepth_ == 0 || scopeWrites_) return false;
    const int64_t version = DataVersion();
    if (version < 0) return false;
    const int64_t changes = TotalChanges();
    if (version != valueCacheVersion_ || changes != valueCacheChanges_) {
        valueCache_.clear();
        valueCacheVersion_ = version;
        valueCacheChanges_ = changes;
    }
    return true;
}

const Database::ValueRow* Database::CachedValue(int64_t key, std::string_view folded) {
    if (!ValueCacheValid()) return nullptr;
    auto it = valueCache_.find(ChildName(key, folded));
    return it == valueCache_.end() ? nullptr : &it->second;
}

void Database::CacheValue(int64_t key, std::string_view folded, DWORD type, std::string_view data) {
    if (!ValueCacheValid()) return;
    // A bound on what one connection keeps, as for the keys.
    if (valueCache_.size() >= 4096) valueCache_.clear();
    valueCache_.insert_or_assign(ChildName(key, folded), ValueRow{type, std::string(data)});
}

// Runs a cached BEGIN, COMMIT, ROLLBACK, SAVEPOINT or RELEASE; its result code.
namespace {
int Step(Database& db, const char* sql) {
    sqlite3_stmt* stmt = db.Prepare(sql);
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}
void Run(Database& db, const char* sql) {
    if (int rc = Step(db, sql); rc != SQLITE_OK) throw SqlError{rc};
}
}  // namespace

void Database::BeginScope(bool write) {
    if (scopeDepth_ == 0) {
        CountTransaction(write);
        Run(*this, write ? "BEGIN IMMEDIATE" : "BEGIN");
        StartedTransaction();
        scopeWrites_ = write;
    } else {
        if (ScopeLost()) throw SqlError{SQLITE_ABORT};
        Run(*this, "SAVEPOINT qw_scope");
    }
    ++scopeDepth_;
}

void Database::EndScope(bool commit) {
    --scopeDepth_;
    bool lost = sqlite3_get_autocommit(db_) != 0;
    // A read scope has nothing to take back, committed or not.
    if ((!commit && scopeWrites_) || lost) DropKeyCache();
    if (scopeDepth_ == 0) {
        if (lost) {
            if (commit) throw SqlError{SQLITE_ABORT};
            return;
        }
        // A failed COMMIT leaves the transaction open; it must not outlive the scope.
        int rc = Step(*this, commit ? "COMMIT" : "ROLLBACK");
        if (rc != SQLITE_OK) {
            DropKeyCache();
            if (commit) Step(*this, "ROLLBACK");
            throw SqlError{rc};
        }
        return;
    }
    if (lost) throw SqlError{SQLITE_ABORT};
    if (!commit) Run(*this, "ROLLBACK TO qw_scope");
    Run(*this, "RELEASE qw_scope");
}

Transaction::Transaction(Database& db, Kind kind)
    : db_(db), nested_(db.ScopeDepth() > 0), write_(kind == kWrite) {
    if (!nested_) {
        if (kind == kWrite) writeTransactions.fetch_add(1, std::memory_order_relaxed);
        Query(db_, kind == kWrite ? "BEGIN IMMEDIATE" : "BEGIN").Run();
        db_.StartedTransaction();
        return;
    }
    // Outside the lost transaction the call would run on its own, unlike its scope.
    if (db_.ScopeLost()) throw SqlError{SQLITE_ABORT};
    // A read inside the scope's snapshot has nothing to take back.
    if (kind == kRead) {
        open_ = false;
        return;
    }
    Query(db_, "SAVEPOINT qw_call").Run();
}

Transaction::~Transaction() {
    if (!open_) return;
    // Keys a write made (and cached) are taken back with it.
    if (write_) db_.DropKeyCache();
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
    if (!open_) {
        // A nested read: no savepoint, but a scope lost meanwhile still fails it.
        if (db_.ScopeLost()) throw SqlError{SQLITE_ABORT};
        return;
    }
    Query(db_, nested_ ? "RELEASE qw_call" : "COMMIT").Run();
    open_ = false;
}

}  // namespace qw::registry
