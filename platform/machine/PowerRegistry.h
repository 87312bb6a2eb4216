// The power-scheme records in the registry, through the registry functions of this
// machine (with the user's rights). Every function returns a Win32 error code.
#pragma once

#include <winreg.h>

#include <string>

namespace qw::power {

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
