// The registry database's tables, and the keys every machine starts with.
//
//   reg_key(id, parent, name, folded, all_users, written)
//     one row per key; the hive roots HKEY_LOCAL_MACHINE (id 1) and HKEY_CURRENT_USER
//     (id 2) have no parent. Ids are never reused, so a handle to a deleted key
//     cannot reach a newer key. all_users marks keys the installer opened to all
//     users (inherited by new subkeys); written is the last write time (FILETIME).
//   reg_value(id, key_id, name, folded, type, data)
//     one row per value; id gives the creation order. data holds the bytes the
//     caller wrote (REG_SZ as ANSI text, with the terminator the caller counted).
// name is the caller's spelling in UTF-8, folded its upper-case fold; (parent, folded)
// and (key_id, folded) are unique. Deleting a key deletes its subtree (cascade).
//
// The database header carries the registry's mark (application_id) and the schema
// version (user_version), both written when the machine is made; a file without them is
// no registry and is never opened as one.
#pragma once

#include <cstdint>

namespace qw::registry {

class Database;

constexpr uint32_t kApplicationId = 0x51575247;  // "QWRG"
constexpr uint32_t kSchemaVersion = 1;

constexpr int64_t kMachineRootId = 1;
constexpr int64_t kUserRootId = 2;
// What a handle names once its key was taken back by a rollback: no key at all.
constexpr int64_t kGoneKeyId = -1;

// Makes a new, empty database a registry: its mark, tables and base keys, in one
// transaction.
void CreateSchema(Database& db);

}  // namespace qw::registry
