#include "machine/PowerRegistry.h"

#include <shlwapi.h>
#include <winerror.h>

#include <vector>

namespace qw::power {
namespace {

// Closes the key when it goes.
class Key {
public:
    ~Key() {
        if (key_) RegCloseKey(key_);
    }
    LONG Open(HKEY root, const std::string& path, REGSAM rights) {
        return RegOpenKeyExA(root, path.c_str(), 0, rights, &key_);
    }
    LONG Create(HKEY root, const std::string& path) {
        return RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key_,
                               nullptr);
    }
    HKEY get() const { return key_; }

private:
    HKEY key_{};
};

}  // namespace

LONG ReadRecord(HKEY root, const std::string& path, const char* value, void* out, DWORD size) {
    Key key;
    if (LONG rc = key.Open(root, path, KEY_QUERY_VALUE)) return rc;
    std::vector<BYTE> data(size + 1);
    DWORD type = 0, got = static_cast<DWORD>(data.size());
    LONG rc = RegQueryValueExA(key.get(), value, nullptr, &type, data.data(), &got);
    if (rc == ERROR_MORE_DATA) return ERROR_INVALID_DATA;
    if (rc != ERROR_SUCCESS) return rc;
    if (type != REG_BINARY || got != size) return ERROR_INVALID_DATA;
    std::copy(data.begin(), data.begin() + size, static_cast<BYTE*>(out));
    return ERROR_SUCCESS;
}

LONG WriteRecord(HKEY root, const std::string& path, const char* value, const void* data,
                 DWORD size) {
    Key key;
    if (LONG rc = key.Create(root, path)) return rc;
    return RegSetValueExA(key.get(), value, 0, REG_BINARY, static_cast<const BYTE*>(data), size);
}

LONG ReadText(HKEY root, const std::string& path, const char* value, std::string* ansi) {
    Key key;
    if (LONG rc = key.Open(root, path, KEY_QUERY_VALUE)) return rc;
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueExA(key.get(), value, nullptr, &type, nullptr, &size);
    if (rc != ERROR_SUCCESS) return rc;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
    std::string text(size, '\0');
    rc = RegQueryValueExA(key.get(), value, nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                          &size);
    if (rc != ERROR_SUCCESS) return rc;
    text.resize(size);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    *ansi = std::move(text);
    return ERROR_SUCCESS;
}

LONG WriteText(HKEY root, const std::string& path, const char* value, const std::string& ansi) {
    Key key;
    if (LONG rc = key.Create(root, path)) return rc;
    return RegSetValueExA(key.get(), value, 0, REG_SZ, reinterpret_cast<const BYTE*>(ansi.c_str()),
                          static_cast<DWORD>(ansi.size() + 1));
}

LONG DeleteTree(HKEY root, const std::string& path) {
    return SHDeleteKeyA(root, path.c_str());
}

bool KeyExists(HKEY root, const std::string& path) {
    Key key;
    return key.Open(root, path, KEY_QUERY_VALUE) == ERROR_SUCCESS;
}

}  // namespace qw::power
