// The process's one connection to the machine's registry database, with its
// cached statements. Not thread-safe by itself: the registry state serialises
// every use (RegistryState.h). SQLite failures are thrown as SqlError and become
// Windows error codes at the exported functions.
#pragma once

#include <sqlite3.h>
#include <wintypes.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "registry/Tree.h"

namespace qw::registry {

struct SqlError {
    int code;  // SQLite result code
    LONG Win32() const;
};

// The registry file cannot be used, found when it is opened; it is left as it was.
struct FileError {
    LONG win32;        // what every registry call returns meanwhile
    std::string what;  // "is missing", "is empty", "is not a registry" ...
};

class Database {
public:
    enum class Mode {
        kExisting,  // a registry made before; anything else is refused (FileError)
        kCreate,    // made with its schema when the file is absent: only when a machine is made
    };
    // Opens the registry in WAL mode. A file is taken for a registry only when its header
    // carries the registry's mark and schema version, read before SQLite touches it.
    Database(const std::filesystem::path& file, std::chrono::milliseconds busyTimeout,
             Mode mode = Mode::kExisting);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A prepared statement for `sql`, kept for the connection's life. `sql` must be
    // a string with static storage: the cache is keyed by its address.
    sqlite3_stmt* Prepare(const char* sql);
    // Runs statements once, without keeping them.
    void Exec(const char* sql);
    int Changes() const { return sqlite3_changes(db_); }
    int64_t LastInsertId() const { return sqlite3_last_insert_rowid(db_); }
    void SetBusyTimeout(std::chrono::milliseconds timeout) { busyTimeout_ = timeout; }
    sqlite3* Handle() const { return db_; }

    // The caller's scopes (ScopedTransaction): the outermost is the transaction,
    // inner ones are savepoints. Inside a scope each call is a savepoint too, so a
    // call that fails half-way takes back only its own steps.
    void BeginScope(bool write);
    void EndScope(bool commit);
    int ScopeDepth() const { return scopeDepth_; }
    bool ScopeWrites() const { return scopeWrites_; }
    // SQLite ends a transaction by itself after some failures (a full disk, I/O);
    // the scope is then lost, and nothing more may run as if it were not.
    bool ScopeLost() const { return scopeDepth_ > 0 && sqlite3_get_autocommit(db_) != 0; }

    // Keys found by path, kept for the connection: valid while no other connection
    // has committed (SQLite's data version, read once per transaction inside it) and
    // dropped whenever this one deletes keys, changes their rights or rolls back.
    void CheckKeyCache();
    // The data version of the transaction under way (CheckKeyCache read it).
    int64_t DataVersion() {
        CheckKeyCache();
        return keyCacheVersion_;
    }
    const KeyRow* CachedChild(int64_t parent, std::string_view folded);
    const KeyRow* CachedKey(int64_t id);
    void CacheKey(const KeyRow& row, std::string_view folded);
    void DropKeyCache();
    // A new outermost transaction: its snapshot may be newer than what was checked.
    void StartedTransaction() { keyCacheChecked_ = false; }

    // Where the last enumeration of a key's subkeys or values stopped, so that the
    // next index continues from there instead of counting from the start. Valid only
    // while nothing changed since: the data version and this connection's changes.
    struct EnumPosition {
        int64_t key = 0;
        DWORD index = 0;
        std::string after;    // the folded name (subkeys) of that index
        int64_t afterId = 0;  // the row id (values)
        int64_t version = -1;
        int64_t changes = -1;
    };
    // Values read inside a read scope, kept across scopes while nothing changed since
    // (the data version and this connection's changes), so that a caller reading the
    // same values scope after scope reads them once; dropped with the key cache.
    struct ValueRow {
        DWORD type = 0;
        std::string data;
    };
    // The value of a read scope's snapshot, or nullptr (outside a read scope too).
    const ValueRow* CachedValue(int64_t key, std::string_view folded);
    void CacheValue(int64_t key, std::string_view folded, DWORD type, std::string_view data);

    EnumPosition& SubkeyPosition() { return subkeys_; }
    EnumPosition& ValuePosition() { return values_; }
    int64_t TotalChanges() const { return sqlite3_total_changes64(db_); }

private:
    static int BusyWait(void* self, int count);
    void EnterWal();
    void Check(int rc) const;

    sqlite3* db_ = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
    std::chrono::milliseconds busyTimeout_;
    std::chrono::steady_clock::time_point busySince_;
    int scopeDepth_ = 0;
    bool scopeWrites_ = false;

    std::unordered_map<std::string, KeyRow> children_;  // "parent/FOLDED"
    std::unordered_map<int64_t, KeyRow> keys_;
    int64_t keyCacheVersion_ = -1;
    bool keyCacheChecked_ = false;
    EnumPosition subkeys_, values_;
    bool ValueCacheValid();
    std::unordered_map<std::string, ValueRow> valueCache_;  // "key/FOLDED"
    int64_t valueCacheVersion_ = -1;
    int64_t valueCacheChanges_ = -1;
};

// One use of a cached statement: binds, steps and reads, then resets it.
// Text and blobs are bound without a copy; they must outlive the Query.
class Query {
public:
    Query(Database& db, const char* sql) : stmt_(db.Prepare(sql)) {}
    ~Query() { sqlite3_reset(stmt_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& Bind(int index, int64_t value);
    Query& Bind(int index, std::string_view text);
    Query& BindBlob(int index, const void* data, size_t size);
    // True while there is a row; false when done.
    bool Step();
    void Run() { Step(); }

    int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string_view Text(int column) const;
    std::string_view Blob(int column) const;
    sqlite3_stmt* Statement() const { return stmt_; }

private:
    sqlite3_stmt* stmt_;
};

// Counts a registry call that reached the database (Registry.h, Transactions()).
void CountCall();

// BEGIN (a consistent snapshot for reads) or BEGIN IMMEDIATE (takes the write
// lock first, so a writer never fails half-way for want of it). Rolled back
// unless committed. Inside a caller's scope it is a savepoint of that scope.
class Transaction {
public:
    enum Kind { kRead, kWrite };
    Transaction(Database& db, Kind kind);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Database& db_;
    bool nested_;
    bool write_;
    bool open_ = true;
};

}  // namespace qw::registry
