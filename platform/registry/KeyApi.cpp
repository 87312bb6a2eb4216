// Opening, creating, closing, deleting and enumerating keys.
#include <shlwapi.h>
#include <winerror.h>
#include <winreg.h>

#include <cstring>
#include <string>

#include "kernel/Unsupported.h"
#include "registry/Registry.h"
#include "registry/RegistryState.h"

namespace qw::registry {
namespace {

// Finds the key at `subkey` below `handle` (with `create`, makes what is missing) and gives
// it a handle with `desired` rights. Windows checks the right to make a subkey against the
// parent key itself, not against the rights of the handle the caller holds.
LONG Reach(RegistryState& s, HKEY handle, const char* subkey, REGSAM desired, bool create,
           PHKEY result, DWORD* disposition) {
    OpenKey base;
    if (LONG rc = s.Resolve(handle, &base)) return rc;
    std::vector<Name> path;
    if (LONG rc = SplitPath(subkey, &path)) return rc;
    Database& db = s.Db();
    Transaction tx(db, create ? Transaction::kWrite : Transaction::kRead);
    KeyRow key;
    bool created = false;
    if (LONG rc = Walk(db, base.Row(), base.hive, path, create, &key, &created)) return rc;
    REGSAM granted = 0;
    if (LONG rc = Grant(desired, MayWrite(base.hive, key.allUsers), &granted)) return rc;
    tx.Commit();
    *result = s.Insert(OpenKey{key.id, base.hive, granted});
    if (disposition != nullptr)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG Open(RegistryState& s, HKEY handle, const char* subkey, REGSAM desired, PHKEY result) {
    return Reach(s, handle, subkey, desired, false, result, nullptr);
}

LONG Create(RegistryState& s, HKEY handle, const char* subkey, REGSAM desired, PHKEY result,
            DWORD* disposition) {
    return Reach(s, handle, subkey, desired, true, result, disposition);
}

// Deletes the key at `subkey` below `handle`; with `tree` its subkeys as well.
LONG Delete(RegistryState& s, HKEY handle, const char* subkey, bool tree) {
    OpenKey base;
    if (LONG rc = s.Resolve(handle, &base)) return rc;
    std::vector<Name> path;
    if (LONG rc = SplitPath(subkey, &path)) return rc;
    Database& db = s.Db();
    Transaction tx(db, Transaction::kWrite);
    KeyRow key;
    if (LONG rc = Walk(db, base.Row(), base.hive, path, false, &key)) return rc;
    if (path.empty()) {
        // The key of the handle itself: the handle must carry the right to delete.
        if ((base.granted & DELETE) == 0) return ERROR_ACCESS_DENIED;
    } else if (!MayWrite(base.hive, key.allUsers)) {
        return ERROR_ACCESS_DENIED;
    }
    if (IsFixed(key)) return ERROR_ACCESS_DENIED;
    // NT refuses to delete a key that still has subkeys, with this code.
    if (!tree && HasChildren(db, key.id)) return ERROR_ACCESS_DENIED;
    RemoveKey(db, key.id);
    Touch(db, key.parent);
    tx.Commit();
    return ERROR_SUCCESS;
}

void PutFileTime(PFILETIME out, int64_t time) {
    if (out == nullptr) return;
    out->dwLowDateTime = static_cast<DWORD>(time & 0xffffffff);
    out->dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(time) >> 32);
}

// Keys have no class here: an empty class text, when the caller asked for one.
LONG PutEmptyClass(LPSTR cls, LPDWORD cchClass) {
    if (cls == nullptr) {
        if (cchClass != nullptr) *cchClass = 0;
        return ERROR_SUCCESS;
    }
    if (cchClass == nullptr) return ERROR_INVALID_PARAMETER;
    if (*cchClass < 1) return ERROR_MORE_DATA;
    cls[0] = '\0';
    *cchClass = 0;
    return ERROR_SUCCESS;
}

}  // namespace

LONG GrantAllUsers(HKEY root, std::string_view subkey) {
    std::string path(subkey);
    return Call([&](RegistryState& s) -> LONG {
        if (!UserIsPrivileged()) return ERROR_ACCESS_DENIED;
        OpenKey base;
        if (LONG rc = s.Resolve(root, &base)) return rc;
        std::vector<Name> names;
        if (LONG rc = SplitPath(path.c_str(), &names)) return rc;
        Database& db = s.Db();
        Transaction tx(db, Transaction::kWrite);
        KeyRow key;
        if (LONG rc = Walk(db, base.Row(), base.hive, names, false, &key)) return rc;
        Query q(db,
                "WITH RECURSIVE tree (id) AS (SELECT ?1 UNION ALL "
                "SELECT k.id FROM reg_key k JOIN tree t ON k.parent = t.id) "
                "UPDATE reg_key SET all_users = 1 WHERE id IN tree");
        db.DropKeyCache();  // the rights of the keys found by path changed
        q.Bind(1, key.id).Run();
        tx.Commit();
        return ERROR_SUCCESS;
    });
}

}  // namespace qw::registry

using namespace qw::registry;

LSTATUS WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                             PHKEY phkResult) {
    if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    return Call([&](RegistryState& s) { return Open(s, hKey, lpSubKey, samDesired, phkResult); });
}

LSTATUS WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass,
                               DWORD dwOptions, REGSAM samDesired,
                               LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                               LPDWORD lpdwDisposition) {
    if (phkResult == nullptr || lpSubKey == nullptr) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    constexpr DWORD kKnown = REG_OPTION_VOLATILE | REG_OPTION_CREATE_LINK |
                             REG_OPTION_BACKUP_RESTORE | REG_OPTION_OPEN_LINK;
    if ((dwOptions & ~kKnown) != 0) return ERROR_INVALID_PARAMETER;
    // Volatile keys vanish at the next boot, links redirect and backup opens bypass
    // security; none of that is kept here, and a call asking for it must not pretend.
    if ((dwOptions & (REG_OPTION_VOLATILE | REG_OPTION_CREATE_LINK | REG_OPTION_BACKUP_RESTORE)) !=
        0)
        return qw::UnsupportedError(
            "RegCreateKeyExA: " +
            qw::FlagNames(dwOptions & ~REG_OPTION_OPEN_LINK,
                          {{REG_OPTION_VOLATILE, "REG_OPTION_VOLATILE"},
                           {REG_OPTION_CREATE_LINK, "REG_OPTION_CREATE_LINK"},
                           {REG_OPTION_BACKUP_RESTORE, "REG_OPTION_BACKUP_RESTORE"}}));
    return Call([&](RegistryState& s) {
        return Create(s, hKey, lpSubKey, samDesired, phkResult, lpdwDisposition);
    });
}

LSTATUS WINAPI RegCloseKey(HKEY hKey) {
    return Call([&](RegistryState& s) -> LONG {
        // Closing a predefined key succeeds and changes nothing.
        if (hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_CURRENT_USER || hKey == HKEY_CLASSES_ROOT)
            return ERROR_SUCCESS;
        return s.Remove(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    });
}

LSTATUS WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
    if (lpSubKey == nullptr) return ERROR_INVALID_PARAMETER;
    return Call([&](RegistryState& s) { return Delete(s, hKey, lpSubKey, false); });
}

LSTATUS WINAPI SHDeleteKeyA(HKEY hkey, LPCSTR pszSubKey) {
    return Call([&](RegistryState& s) { return Delete(s, hkey, pszSubKey, true); });
}

LSTATUS WINAPI RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName,
                             LPDWORD lpReserved, LPSTR lpClass, LPDWORD lpcchClass,
                             PFILETIME lpftLastWriteTime) {
    if (lpName == nullptr || lpcchName == nullptr || lpReserved != nullptr)
        return ERROR_INVALID_PARAMETER;
    return Call([&](RegistryState& s) -> LONG {
        OpenKey key;
        if (LONG rc = s.Resolve(hKey, &key)) return rc;
        if ((key.granted & KEY_ENUMERATE_SUB_KEYS) == 0) return ERROR_ACCESS_DENIED;
        Database& db = s.Db();
        // The subkey at the index, with the data version of the snapshot it came from.
        // The next index of the same key continues after the last name when nothing
        // changed since; any other index counts from the start.
        Database::EnumPosition& at = db.SubkeyPosition();
        const bool follows = at.key == key.id && dwIndex == at.index + 1 && dwIndex != 0;
        // Inside a scope the snapshot's version is known already; on its own, the call
        // reads it in the same statement as the row.
        const bool scoped = db.ScopeDepth() > 0;
        static const char* const kSql[2][2] = {
            {"SELECT d.data_version, k.name, k.written, k.folded "
             "FROM pragma_data_version d LEFT JOIN (SELECT name, written, folded FROM reg_key "
             "WHERE parent = ?1 AND folded > ?2 ORDER BY folded LIMIT 1) k",
             "SELECT d.data_version, k.name, k.written, k.folded "
             "FROM pragma_data_version d LEFT JOIN (SELECT name, written, folded FROM reg_key "
             "WHERE parent = ?1 ORDER BY folded LIMIT 1 OFFSET ?2) k"},
            {"SELECT 0, name, written, folded FROM reg_key WHERE parent = ?1 AND folded > ?2 "
             "ORDER BY folded LIMIT 1",
             "SELECT 0, name, written, folded FROM reg_key WHERE parent = ?1 "
             "ORDER BY folded LIMIT 1 OFFSET ?2"},
        };
        for (int pass = follows ? 0 : 1; pass < 2; ++pass) {
            const bool next = pass == 0;
            Query q(db, kSql[scoped][next ? 0 : 1]);
            q.Bind(1, key.id);
            if (next)
                q.Bind(2, at.after);
            else
                q.Bind(2, static_cast<int64_t>(dwIndex));
            const bool row = q.Step();
            if (!row && !scoped) throw SqlError{SQLITE_INTERNAL};
            const int64_t version = scoped ? db.DataVersion() : q.Int(0);
            // Changed since: count from the start after all.
            if (next && (version != at.version || db.TotalChanges() != at.changes)) continue;
            at.key = 0;
            if (!row || sqlite3_column_type(q.Statement(), 1) == SQLITE_NULL)
                return GetKey(db, key.id) ? ERROR_NO_MORE_ITEMS : ERROR_KEY_DELETED;
            std::string name = AnsiFromUtf8(q.Text(1));
            if (name.size() + 1 > *lpcchName) return ERROR_MORE_DATA;
            if (LONG rc = PutEmptyClass(lpClass, lpcchClass)) return rc;
            std::memcpy(lpName, name.c_str(), name.size() + 1);
            *lpcchName = static_cast<DWORD>(name.size());
            PutFileTime(lpftLastWriteTime, q.Int(2));
            at.key = key.id;
            at.index = dwIndex;
            at.after = std::string(q.Text(3));
            at.version = version;
            at.changes = db.TotalChanges();
            return ERROR_SUCCESS;
        }
        throw SqlError{SQLITE_INTERNAL};
    });
}

LSTATUS WINAPI RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                                LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen,
                                LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                                LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                                LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
    if (lpReserved != nullptr) return ERROR_INVALID_PARAMETER;
    return Call([&](RegistryState& s) -> LONG {
        OpenKey key;
        if (LONG rc = s.Resolve(hKey, &key)) return rc;
        if ((key.granted & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
        // Lengths are in characters without the terminator; SQLite's length() counts
        // characters of text, which are the ANSI characters of a single-byte code page.
        Query q(s.Db(),
                "SELECT (SELECT count(*) FROM reg_key WHERE parent = ?1),"
                " (SELECT coalesce(max(length(name)), 0) FROM reg_key WHERE parent = ?1),"
                " (SELECT count(*) FROM reg_value WHERE key_id = ?1),"
                " (SELECT coalesce(max(length(name)), 0) FROM reg_value WHERE key_id = ?1),"
                " (SELECT coalesce(max(length(data)), 0) FROM reg_value WHERE key_id = ?1),"
                " written FROM reg_key WHERE id = ?1");
        q.Bind(1, key.id);
        if (!q.Step()) return ERROR_KEY_DELETED;
        if (LONG rc = PutEmptyClass(lpClass, lpcchClass)) return rc;
        auto put = [](LPDWORD out, int64_t v) {
            if (out != nullptr) *out = static_cast<DWORD>(v);
        };
        put(lpcSubKeys, q.Int(0));
        put(lpcbMaxSubKeyLen, q.Int(1));
        put(lpcbMaxClassLen, 0);
        put(lpcValues, q.Int(2));
        put(lpcbMaxValueNameLen, q.Int(3));
        put(lpcbMaxValueLen, q.Int(4));
        // Keys carry no security descriptor of their own; rights follow from Access.h.
        put(lpcbSecurityDescriptor, 0);
        PutFileTime(lpftLastWriteTime, q.Int(5));
        return ERROR_SUCCESS;
    });
}
