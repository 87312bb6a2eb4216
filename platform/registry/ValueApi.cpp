// Reading, writing, deleting and enumerating values.
#include <winerror.h>
#include <winreg.h>

#include <cstring>
#include <string>

#include "kernel/CodePage.h"
#include "registry/RegistryState.h"
#include "registry/Schema.h"

namespace qw::registry {
namespace {

constexpr const char* kSelectValue =
    "SELECT type, data FROM reg_value WHERE key_id = ?1 AND folded = ?2";

bool IsText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// A missing value, or the key itself gone.
LONG Missing(Database& db, int64_t key) {
    return GetKey(db, key) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
}

// Hands data to the caller by the rules of RegQueryValueEx: without a buffer only
// the size; a short buffer gets ERROR_MORE_DATA and the size it needs.
LONG Deliver(DWORD type, std::string_view bytes, LPDWORD type_out, LPBYTE data, LPDWORD size) {
    if (type_out != nullptr) *type_out = type;
    if (size == nullptr) return ERROR_SUCCESS;
    DWORD needed = static_cast<DWORD>(bytes.size());
    if (data != nullptr) {
        if (needed > *size) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, bytes.data(), bytes.size());
    }
    *size = needed;
    return ERROR_SUCCESS;
}

LONG QueryValue(RegistryState& s, HKEY handle, const Name& name, bool wide, LPDWORD type,
                LPBYTE data, LPDWORD size) {
    OpenKey key;
    if (LONG rc = s.Resolve(handle, &key)) return rc;
    if ((key.granted & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
    Database& db = s.Db();
    DWORD stored = 0;
    std::string_view bytes;
    Query q(db, kSelectValue);
    if (const Database::ValueRow* cached = db.CachedValue(key.id, name.folded)) {
        stored = cached->type;
        bytes = cached->data;
    } else {
        q.Bind(1, key.id).Bind(2, name.folded);
        if (!q.Step()) return Missing(db, key.id);
        stored = static_cast<DWORD>(q.Int(0));
        bytes = q.Blob(1);
        db.CacheValue(key.id, name.folded, stored, bytes);
    }
    if (!wide || !IsText(stored)) return Deliver(stored, bytes, type, data, size);
    // Text is kept as the ANSI bytes it was written with; the wide call sees UTF-16.
    std::u16string text = codepage::AnsiToWide(bytes);
    std::string wideBytes(reinterpret_cast<const char*>(text.data()),
                          text.size() * sizeof(char16_t));
    return Deliver(stored, wideBytes, type, data, size);
}

}  // namespace
}  // namespace qw::registry

using namespace qw::registry;

LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                LPBYTE lpData, LPDWORD lpcbData) {
    if (lpReserved != nullptr || (lpData != nullptr && lpcbData == nullptr))
        return ERROR_INVALID_PARAMETER;
    return Call([&](RegistryState& s) {
        Name name = NameFromAnsi(lpValueName != nullptr ? lpValueName : "");
        return QueryValue(s, hKey, name, false, lpType, lpData, lpcbData);
    });
}

LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                LPBYTE lpData, LPDWORD lpcbData) {
    if (lpReserved != nullptr || (lpData != nullptr && lpcbData == nullptr))
        return ERROR_INVALID_PARAMETER;
    return Call([&](RegistryState& s) {
        Name name = NameFromWide(lpValueName != nullptr ? lpValueName : u"");
        return QueryValue(s, hKey, name, true, lpType, lpData, lpcbData);
    });
}

LSTATUS WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                              const BYTE* lpData, DWORD cbData) {
    // Windows reports a bad data pointer as an access fault, not a bad parameter.
    if (lpData == nullptr && cbData != 0) return ERROR_NOACCESS;
    return Call([&](RegistryState& s) -> LONG {
        OpenKey key;
        if (LONG rc = s.Resolve(hKey, &key)) return rc;
        // HKEY_LOCAL_MACHINE itself only holds the hives; it has no values.
        if ((key.granted & KEY_SET_VALUE) == 0 || key.id == kMachineRootId)
            return ERROR_ACCESS_DENIED;
        Name name = NameFromAnsi(lpValueName != nullptr ? lpValueName : "");
        Database& db = s.Db();
        Transaction tx(db, Transaction::kWrite);
        if (!Touch(db, key.id)) return ERROR_KEY_DELETED;
        // An existing value keeps its place in the enumeration order and its spelling.
        Query q(db,
                "INSERT INTO reg_value (key_id, name, folded, type, data) "
                "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (key_id, folded) "
                "DO UPDATE SET type = excluded.type, data = excluded.data");
        q.Bind(1, key.id).Bind(2, name.text).Bind(3, name.folded).Bind(4, dwType);
        q.BindBlob(5, lpData, cbData).Run();
        tx.Commit();
        return ERROR_SUCCESS;
    });
}

LSTATUS WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
    return Call([&](RegistryState& s) -> LONG {
        OpenKey key;
        if (LONG rc = s.Resolve(hKey, &key)) return rc;
        if ((key.granted & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
        Name name = NameFromAnsi(lpValueName != nullptr ? lpValueName : "");
        Database& db = s.Db();
        Transaction tx(db, Transaction::kWrite);
        Query q(db, "DELETE FROM reg_value WHERE key_id = ?1 AND folded = ?2");
        q.Bind(1, key.id).Bind(2, name.folded).Run();
        if (db.Changes() == 0) return Missing(db, key.id);
        Touch(db, key.id);
        tx.Commit();
        return ERROR_SUCCESS;
    });
}

LSTATUS WINAPI RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                             LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    if (lpValueName == nullptr || lpcchValueName == nullptr || lpReserved != nullptr ||
        (lpData != nullptr && lpcbData == nullptr))
        return ERROR_INVALID_PARAMETER;
    return Call([&](RegistryState& s) -> LONG {
        OpenKey key;
        if (LONG rc = s.Resolve(hKey, &key)) return rc;
        if ((key.granted & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
        Database& db = s.Db();
        // As with subkeys (KeyApi.cpp): the next index continues after the last row.
        Database::EnumPosition& at = db.ValuePosition();
        const bool follows = at.key == key.id && dwIndex == at.index + 1 && dwIndex != 0;
        const bool scoped = db.ScopeDepth() > 0;
        static const char* const kSql[2][2] = {
            {"SELECT d.data_version, v.name, v.type, v.data, v.id "
             "FROM pragma_data_version d LEFT JOIN (SELECT id, name, type, data FROM reg_value "
             "WHERE key_id = ?1 AND id > ?2 ORDER BY id LIMIT 1) v",
             "SELECT d.data_version, v.name, v.type, v.data, v.id "
             "FROM pragma_data_version d LEFT JOIN (SELECT id, name, type, data FROM reg_value "
             "WHERE key_id = ?1 ORDER BY id LIMIT 1 OFFSET ?2) v"},
            {"SELECT 0, name, type, data, id FROM reg_value WHERE key_id = ?1 AND id > ?2 "
             "ORDER BY id LIMIT 1",
             "SELECT 0, name, type, data, id FROM reg_value WHERE key_id = ?1 "
             "ORDER BY id LIMIT 1 OFFSET ?2"},
        };
        for (int pass = follows ? 0 : 1; pass < 2; ++pass) {
            const bool next = pass == 0;
            Query q(db, kSql[scoped][next ? 0 : 1]);
            q.Bind(1, key.id).Bind(2, next ? at.afterId : static_cast<int64_t>(dwIndex));
            const bool row = q.Step();
            if (!row && !scoped) throw SqlError{SQLITE_INTERNAL};
            const int64_t version = scoped ? db.DataVersion() : q.Int(0);
            if (next && (version != at.version || db.TotalChanges() != at.changes)) continue;
            at.key = 0;
            if (!row || sqlite3_column_type(q.Statement(), 1) == SQLITE_NULL)
                return GetKey(db, key.id) ? ERROR_NO_MORE_ITEMS : ERROR_KEY_DELETED;
            std::string name = AnsiFromUtf8(q.Text(1));
            if (name.size() + 1 > *lpcchValueName) return ERROR_MORE_DATA;
            std::memcpy(lpValueName, name.c_str(), name.size() + 1);
            *lpcchValueName = static_cast<DWORD>(name.size());
            LONG rc = Deliver(static_cast<DWORD>(q.Int(2)), q.Blob(3), lpType, lpData, lpcbData);
            if (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) {
                at.key = key.id;
                at.index = dwIndex;
                at.afterId = q.Int(4);
                at.version = version;
                at.changes = db.TotalChanges();
            }
            return rc;
        }
        throw SqlError{SQLITE_INTERNAL};
    });
}
