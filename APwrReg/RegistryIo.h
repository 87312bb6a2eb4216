// The store's registry steps: a key that closes itself, and values read strictly —
// a value of another type or size than the layout gives is ERROR_INVALID_DATA,
// never read past its buffer.
#pragma once

#include <winreg.h>

#include <string>
#include <string_view>

namespace apwrreg {

class Key {
public:
    Key() = default;
    ~Key() { Close(); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    // KEY_READ or KEY_WRITE, as the layout's readers and writers open it.
    LONG Open(HKEY root, const char* path, REGSAM access);
    // Opens or makes the key, with read and write access.
    LONG Create(HKEY root, const char* path);
    void Close();
    HKEY Get() const { return key_; }
    operator HKEY() const { return key_; }

private:
    HKEY key_{};
};

// A REG_BINARY of exactly `size` bytes.
LONG ReadBinary(HKEY key, const char* name, void* data, DWORD size);
// A REG_SZ that fits `size` bytes with its terminator; `text` always ends in one.
LONG ReadText(HKEY key, const char* name, char* text, DWORD size);
// A REG_DWORD.
LONG ReadDword(HKEY key, const char* name, DWORD* value);

LONG WriteBinary(HKEY key, const char* name, const void* data, DWORD size);
// The text up to its terminator and the terminator.
LONG WriteText(HKEY key, const char* name, std::string_view text);
LONG WriteDword(HKEY key, const char* name, DWORD value);

// The text of a buffer that should hold one: up to the first null, and at most
// size - 1 characters when it has none (what is longer is cut off).
std::string_view TextOf(const char* buffer, size_t size);

}  // namespace apwrreg
