#include "RegistryIo.h"

#include <winerror.h>

#include <cstring>
#include <vector>

namespace apwrreg {

LONG Key::Open(HKEY root, const char* path, REGSAM access) {
    Close();
    return RegOpenKeyExA(root, path, 0, access, &key_);
}

LONG Key::Create(HKEY root, const char* path) {
    Close();
    return RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_,
                           nullptr);
}

void Key::Close() {
    if (key_) RegCloseKey(key_);
    key_ = HKEY();
}

LONG ReadBinary(HKEY key, const char* name, void* data, DWORD size) {
    std::vector<BYTE> buffer(size);
    DWORD type = 0, got = size;
    LONG rc = RegQueryValueExA(key, name, nullptr, &type, buffer.data(), &got);
    if (rc == ERROR_MORE_DATA) return ERROR_INVALID_DATA;
    if (rc != ERROR_SUCCESS) return rc;
    if (type != REG_BINARY || got != size) return ERROR_INVALID_DATA;
    std::memcpy(data, buffer.data(), size);
    return ERROR_SUCCESS;
}

LONG ReadText(HKEY key, const char* name, char* text, DWORD size) {
    std::vector<char> buffer(size + 1, '\0');
    DWORD type = 0, got = size;
    LONG rc =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got);
    if (rc == ERROR_MORE_DATA) return ERROR_INVALID_DATA;
    if (rc != ERROR_SUCCESS) return rc;
    if (type != REG_SZ) return ERROR_INVALID_DATA;
    // A text without its terminator that fills the whole buffer is one too long.
    if (got == size && buffer[size - 1] != '\0') return ERROR_INVALID_DATA;
    buffer[got] = '\0';
    size_t length = std::strlen(buffer.data());
    std::memcpy(text, buffer.data(), length + 1);
    return ERROR_SUCCESS;
}

LONG ReadDword(HKEY key, const char* name, DWORD* value) {
    DWORD type = 0, data = 0, got = sizeof data;
    LONG rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &got);
    if (rc == ERROR_MORE_DATA) return ERROR_INVALID_DATA;
    if (rc != ERROR_SUCCESS) return rc;
    if (type != REG_DWORD || got != sizeof data) return ERROR_INVALID_DATA;
    *value = data;
    return ERROR_SUCCESS;
}

LONG WriteBinary(HKEY key, const char* name, const void* data, DWORD size) {
    return RegSetValueExA(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size);
}

LONG WriteText(HKEY key, const char* name, std::string_view text) {
    std::string copy(text.substr(0, text.find('\0')));
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(copy.c_str()),
                          static_cast<DWORD>(copy.size() + 1));
}

LONG WriteDword(HKEY key, const char* name, DWORD value) {
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value);
}

std::string_view TextOf(const char* buffer, size_t size) {
    if (size == 0) return {};
    const void* end = std::memchr(buffer, '\0', size);
    size_t length = end != nullptr ? static_cast<const char*>(end) - buffer : size - 1;
    return std::string_view(buffer, length);
}

}  // namespace apwrreg
