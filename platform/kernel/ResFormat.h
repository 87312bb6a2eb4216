// The .res format that resource compilers write: a sequence of entries, each a header
// (data size, header size, type, name, data version, memory flags, language, version,
// characteristics) and the data, both DWORD-aligned. The type and the name are each a
// number (0xFFFF and a WORD) or a UTF-16 text ended by a null.
#pragma once

#include <wintypes.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qw::resources {

// A resource type or name: a number, or a text (resource compilers write texts in upper
// case, and Windows compares them without regard to case).
struct ResId {
    WORD number = 0;
    std::u16string text;  // empty for a number

    static ResId Number(WORD n) { return {n, {}}; }
    bool IsNumber() const { return text.empty(); }
    bool operator==(const ResId&) const = default;
};

// As the resource functions take a type or name: MAKEINTRESOURCE(n), "#n" for the number
// n, or a text in the ANSI code page. Nothing for "#" followed by anything but a number.
std::optional<ResId> ResIdFromArgument(LPCSTR argument);

// Numbers before texts, texts in Windows' order (upper case), numbers ascending: the
// order of a module's resource directory.
bool DirectoryOrder(const ResId& a, const ResId& b);

struct ResEntry {
    ResId type;
    ResId name;
    WORD language = 0;
    const BYTE* data = nullptr;
    DWORD size = 0;
};

// Reads the entries of a .res stream (the empty first entry is skipped). A stream may be
// followed by zero padding. False for a malformed stream.
bool ReadRes(const BYTE* data, size_t size, std::vector<ResEntry>* entries);

}  // namespace qw::resources
