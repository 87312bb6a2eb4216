// The power-scheme records in the registry, through the registry functions of this
// machine (with the user's rights). Every function returns a Win32 error code.
#pragma once

#include <winerror.h>
#include <winreg.h>

#include <string>

#include "registry/Registry.h"

namespace qw::power {

// Runs `work` (registry calls; returns a Win32 error code) as one registry transaction:
// its writes are kept together when it succeeds and none of them when it fails, and its
// reads see one state of the registry. Where no transaction can begin (a caller's read
// scope around a writer), the calls run one by one as before.
template <class Work>
LONG InOneTransaction(registry::ScopedTransaction::Kind kind, Work work) {
    registry::ScopedTransaction scope(kind);
    LONG rc = work();
    if (rc == ERROR_SUCCESS && scope.Status() == ERROR_SUCCESS &&
        kind == registry::ScopedTransaction::kWrite)
        rc = scope.Commit();
    return rc;
}
inline constexpr auto kReadAll = registry::ScopedTransaction::kRead;
inline constexpr auto kWriteAll = registry::ScopedTransaction::kWrite;

// A REG_BINARY value of exactly `size` bytes: ERROR_FILE_NOT_FOUND when the key or value
// is missing, ERROR_INVALID_DATA when it has another type or size.
LONG ReadRecord(HKEY root, const std::string& key, const char* value, void* out, DWORD size);
// Creates the key when needed.
LONG WriteRecord(HKEY root, const std::string& key, const char* value, const void* data,
                 DWORD size);

template <class T>
LONG Read(HKEY root, const std::string& key, const char* value, T* out) {
    return ReadRecord(root, key, value, out, sizeof(T));
}
template <class T>
LONG Write(HKEY root, const std::string& key, const char* value, const T& record) {
    return WriteRecord(root, key, value, &record, sizeof(T));
}

// REG_SZ text, in the machine's ANSI code page, without the terminator.
LONG ReadText(HKEY root, const std::string& key, const char* value, std::string* ansi);
LONG WriteText(HKEY root, const std::string& key, const char* value, const std::string& ansi);

// Deletes the key with its subkeys.
LONG DeleteTree(HKEY root, const std::string& key);
bool KeyExists(HKEY root, const std::string& key);

}  // namespace qw::power
