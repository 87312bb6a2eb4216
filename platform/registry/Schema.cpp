#include "registry/Schema.h"

#include <iterator>
#include <string>

#include "kernel/Machine.h"
#include "registry/Database.h"
#include "registry/Tree.h"

namespace qw::registry {
namespace {

const char* const kTables[] = {
    "CREATE TABLE reg_key ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " parent INTEGER REFERENCES reg_key (id) ON DELETE CASCADE,"
    " name TEXT NOT NULL,"
    " folded TEXT NOT NULL,"
    " all_users INTEGER NOT NULL DEFAULT 0,"
    " written INTEGER NOT NULL DEFAULT 0,"
    " UNIQUE (parent, folded))",
    "CREATE TABLE reg_value ("
    " id INTEGER PRIMARY KEY,"
    " key_id INTEGER NOT NULL REFERENCES reg_key (id) ON DELETE CASCADE,"
    " name TEXT NOT NULL,"
    " folded TEXT NOT NULL,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " UNIQUE (key_id, folded))",
    // Entries of an index carry the rowid, so this one also gives creation order.
    "CREATE INDEX reg_value_order ON reg_value (key_id)",
    "INSERT INTO reg_key (id, parent, name, folded) VALUES"
    " (1, NULL, 'HKEY_LOCAL_MACHINE', 'HKEY_LOCAL_MACHINE'),"
    " (2, NULL, 'HKEY_CURRENT_USER', 'HKEY_CURRENT_USER')",
};

// HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\SOFTWARE\Classes.
const char* const kMachineKeys[] = {
    "SOFTWARE\\Classes",
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
    "SYSTEM\\CurrentControlSet\\Control",
    "SYSTEM\\CurrentControlSet\\Services",
    "HARDWARE\\DESCRIPTION\\System",
};

const char* const kUserKeys[] = {
    "Software\\Microsoft\\Windows\\CurrentVersion",
    "Control Panel\\Desktop",
    "Environment",
};

// Makes each path, key by key; the fixed keys below HKEY_LOCAL_MACHINE included,
// which no caller could make.
void AddPaths(Database& db, int64_t rootId, const char* const* paths, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        std::vector<Name> names;
        SplitPath(paths[i], &names);
        KeyRow at{rootId, 0, false};
        for (const Name& name : names) {
            std::optional<KeyRow> next = FindChild(db, at.id, name);
            if (!next) next = AddChild(db, at, name);
            at = *next;
        }
    }
}

// The registry is part of making a machine, and of nothing else: a machine whose
// registry.db is lost or replaced fails its registry calls instead of starting afresh.
void CreateRegistry(const std::filesystem::path& dir, const MachineConfig&) {
    try {
        Database made(dir / "registry.db", std::chrono::milliseconds(5000),
                      Database::Mode::kCreate);
    } catch (const FileError& e) {
        throw MachineError((dir / "registry.db").string() + " " + e.what);
    }
}

const MachineInitialiserRegistration kRegistry{&CreateRegistry};

}  // namespace

void CreateSchema(Database& db) {
    Transaction tx(db, Transaction::kWrite);
    const std::string mark = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                             "; PRAGMA user_version = " + std::to_string(kSchemaVersion);
    db.Exec(mark.c_str());
    for (const char* sql : kTables) db.Exec(sql);
    AddPaths(db, kMachineRootId, kMachineKeys, std::size(kMachineKeys));
    AddPaths(db, kUserRootId, kUserKeys, std::size(kUserKeys));
    tx.Commit();
}

}  // namespace qw::registry
