#include "registry/Tree.h"

#include <winerror.h>

#include <chrono>

#include "registry/Database.h"
#include "registry/Schema.h"

namespace qw::registry {

int64_t FileTimeNow() {
    using namespace std::chrono;
    constexpr int64_t kUnixEpochAsFileTime = 116444736000000000;
    auto since = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return kUnixEpochAsFileTime + since / 100;
}

std::optional<KeyRow> GetKey(Database& db, int64_t id) {
    Query q(db, "SELECT coalesce(parent, 0), all_users FROM reg_key WHERE id = ?1");
    q.Bind(1, id);
    if (!q.Step()) return std::nullopt;
    return KeyRow{id, q.Int(0), q.Int(1) != 0};
}

std::optional<KeyRow> FindChild(Database& db, int64_t parent, const Name& name) {
    Query q(db, "SELECT id, all_users FROM reg_key WHERE parent = ?1 AND folded = ?2");
    q.Bind(1, parent).Bind(2, name.folded);
    if (!q.Step()) return std::nullopt;
    return KeyRow{q.Int(0), parent, q.Int(1) != 0};
}

std::optional<KeyRow> AddChild(Database& db, const KeyRow& parent, const Name& name) {
    int64_t now = FileTimeNow();
    Query q(db,
            "INSERT INTO reg_key (parent, name, folded, all_users, written) "
            "SELECT id, ?2, ?3, all_users, ?4 FROM reg_key WHERE id = ?1");
    q.Bind(1, parent.id).Bind(2, name.text).Bind(3, name.folded).Bind(4, now).Run();
    if (db.Changes() == 0) return std::nullopt;
    KeyRow row{db.LastInsertId(), parent.id, parent.allUsers};
    Touch(db, parent.id);
    return row;
}

bool HasChildren(Database& db, int64_t id) {
    Query q(db, "SELECT 1 FROM reg_key WHERE parent = ?1 LIMIT 1");
    q.Bind(1, id);
    return q.Step();
}

void RemoveKey(Database& db, int64_t id) {
    db.DropKeyCache();  // the key's subtree goes with it
    Query q(db, "DELETE FROM reg_key WHERE id = ?1");
    q.Bind(1, id).Run();
}

bool Touch(Database& db, int64_t id) {
    Query q(db, "UPDATE reg_key SET written = ?2 WHERE id = ?1");
    q.Bind(1, id).Bind(2, FileTimeNow()).Run();
    return db.Changes() != 0;
}

bool IsFixed(const KeyRow& key) {
    return key.id == kMachineRootId || key.id == kUserRootId || key.parent == kMachineRootId;
}

LONG Walk(Database& db, const KeyRow& base, Hive hive, const std::vector<Name>& path, bool create,
          KeyRow* found, bool* created) {
    if (created != nullptr) *created = false;
    db.CheckKeyCache();
    KeyRow at = base;
    if (base.id != kMachineRootId && base.id != kUserRootId) {
        if (const KeyRow* cached = db.CachedKey(base.id)) {
            at = *cached;
        } else {
            std::optional<KeyRow> row = GetKey(db, base.id);
            if (!row) return ERROR_KEY_DELETED;
            at = *row;
        }
    }
    for (const Name& name : path) {
        std::optional<KeyRow> next;
        if (const KeyRow* cached = db.CachedChild(at.id, name.folded)) {
            next = *cached;
        } else {
            next = FindChild(db, at.id, name);
            if (next) db.CacheKey(*next, name.folded);
        }
        if (!next) {
            if (!create) return ERROR_FILE_NOT_FOUND;
            // The hives under HKEY_LOCAL_MACHINE are fixed, even for an administrator.
            if (at.id == kMachineRootId || !MayWrite(hive, at.allUsers)) return ERROR_ACCESS_DENIED;
            next = AddChild(db, at, name);
            if (!next) return ERROR_KEY_DELETED;
            db.CacheKey(*next, name.folded);
            if (created != nullptr) *created = true;
        }
        at = *next;
    }
    *found = at;
    return ERROR_SUCCESS;
}

}  // namespace qw::registry
