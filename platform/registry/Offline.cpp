#include "registry/Offline.h"

#include <winerror.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "registry/Database.h"
#include "registry/Names.h"
#include "registry/Schema.h"
#include "registry/Tree.h"

namespace qw::registry {
namespace {

std::runtime_error Refused(std::string_view subkey, const char* why) {
    return std::runtime_error("registry key " + std::string(subkey) + ": " + why);
}

}  // namespace

OfflineRegistry::OfflineRegistry(const std::filesystem::path& file) {
    try {
        db_ = std::make_unique<Database>(file, std::chrono::milliseconds(5000),
                                         Database::Mode::kCreate);
        tx_ = std::make_unique<Transaction>(*db_, Transaction::kWrite);
    } catch (const FileError& e) {
        throw std::runtime_error(file.string() + " " + e.what);
    } catch (const SqlError& e) {
        throw std::runtime_error(file.string() + ": cannot open the registry (SQLite error " +
                                 std::to_string(e.code) + ")");
    }
}

OfflineRegistry::~OfflineRegistry() = default;

int64_t OfflineRegistry::MakeKey(HKEY root, std::string_view subkey) {
    if (root != HKEY_LOCAL_MACHINE && root != HKEY_CURRENT_USER)
        throw Refused(subkey, "only HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER are kept");
    std::string path(subkey);
    std::vector<Name> names;
    if (SplitPath(path.c_str(), &names) != ERROR_SUCCESS) throw Refused(subkey, "bad path");
    KeyRow at{root == HKEY_LOCAL_MACHINE ? kMachineRootId : kUserRootId, 0, false};
    try {
        for (const Name& name : names) {
            std::optional<KeyRow> next = FindChild(*db_, at.id, name);
            // The hives right below HKEY_LOCAL_MACHINE are fixed, for setup too.
            if (!next && at.id == kMachineRootId) throw Refused(subkey, "no such hive");
            if (!next) next = AddChild(*db_, at, name);
            if (!next) throw Refused(subkey, "parent vanished");
            at = *next;
        }
    } catch (const SqlError& e) {
        throw std::runtime_error(std::string(subkey) + ": SQLite error " + std::to_string(e.code));
    }
    return at.id;
}

void OfflineRegistry::SetValue(HKEY root, std::string_view subkey, std::string_view name,
                               DWORD type, const void* data, size_t size) {
    int64_t key = MakeKey(root, subkey);
    Name value = NameFromAnsi(name);
    try {
        Touch(*db_, key);
        Query q(*db_,
                "INSERT INTO reg_value (key_id, name, folded, type, data) "
                "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (key_id, folded) "
                "DO UPDATE SET type = excluded.type, data = excluded.data");
        q.Bind(1, key).Bind(2, value.text).Bind(3, value.folded).Bind(4, type);
        q.BindBlob(5, data, size).Run();
    } catch (const SqlError& e) {
        throw std::runtime_error(std::string(subkey) + ": SQLite error " + std::to_string(e.code));
    }
}

void OfflineRegistry::GrantAllUsers(HKEY root, std::string_view subkey) {
    int64_t key = MakeKey(root, subkey);
    try {
        Query q(*db_,
                "WITH RECURSIVE tree (id) AS (SELECT ?1 UNION ALL "
                "SELECT k.id FROM reg_key k JOIN tree t ON k.parent = t.id) "
                "UPDATE reg_key SET all_users = 1 WHERE id IN tree");
        q.Bind(1, key).Run();
    } catch (const SqlError& e) {
        throw std::runtime_error(std::string(subkey) + ": SQLite error " + std::to_string(e.code));
    }
}

void OfflineRegistry::Commit() {
    try {
        tx_->Commit();
    } catch (const SqlError& e) {
        throw std::runtime_error("registry commit: SQLite error " + std::to_string(e.code));
    }
}

}  // namespace qw::registry
