// The tree of keys in the database. Callers hold a transaction where a step needs
// more than one statement to be consistent; SQLite failures throw SqlError.
#pragma once

#include <wintypes.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "registry/Access.h"
#include "registry/Names.h"

namespace qw::registry {

class Database;

struct KeyRow {
    int64_t id = 0;
    int64_t parent = 0;  // 0 for a hive root
    bool allUsers = false;
};

std::optional<KeyRow> GetKey(Database& db, int64_t id);
std::optional<KeyRow> FindChild(Database& db, int64_t parent, const Name& name);
// Adds a subkey, open to all users when its parent is. Returns nothing when the
// parent is gone.
std::optional<KeyRow> AddChild(Database& db, const KeyRow& parent, const Name& name);
bool HasChildren(Database& db, int64_t id);
// Deletes the key with its subkeys and values.
void RemoveKey(Database& db, int64_t id);
// Records a change of the key's values or subkeys; false when the key is gone.
bool Touch(Database& db, int64_t id);

// Finds the key at `path` below `base`, or with `create` makes the missing keys
// (the user must be allowed to write to each parent; no key is made directly below
// HKEY_LOCAL_MACHINE, as in Windows). ERROR_FILE_NOT_FOUND, ERROR_KEY_DELETED
// when `base` is gone, ERROR_ACCESS_DENIED.
LONG Walk(Database& db, const KeyRow& base, Hive hive, const std::vector<Name>& path, bool create,
          KeyRow* found, bool* created = nullptr);

// A hive root, or a key right below HKEY_LOCAL_MACHINE (SOFTWARE, SYSTEM ...):
// Windows lets nobody delete these.
bool IsFixed(const KeyRow& key);

// The current time as a FILETIME count.
int64_t FileTimeNow();

}  // namespace qw::registry
