#include "kernel/ResFormat.h"

#include "kernel/CodePage.h"
#include "kernel/ResourceReader.h"

namespace qw::resources {
namespace {

WORD Word(const BYTE* p) {
    return ValueAt<WORD>(p);
}

DWORD Dword(const BYTE* p) {
    return ValueAt<DWORD>(p);
}

// Reads a type or name at `at`, moving `at` past it; false when it runs past `end`.
bool ReadId(const BYTE* begin, size_t end, size_t* at, ResId* id) {
    if (*at + 2 > end) return false;
    if (Word(begin + *at) == 0xFFFF) {
        if (*at + 4 > end) return false;
        *id = ResId::Number(Word(begin + *at + 2));
        *at += 4;
        return true;
    }
    id->number = 0;
    id->text.clear();
    for (;;) {
        if (*at + 2 > end) return false;
        char16_t c = static_cast<char16_t>(Word(begin + *at));
        *at += 2;
        if (c == 0) return !id->text.empty();
        id->text.push_back(c);
    }
}

size_t Align4(size_t n) {
    return (n + 3) & ~size_t{3};
}

}  // namespace

std::optional<ResId> ResIdFromArgument(LPCSTR argument) {
    if (IS_INTRESOURCE(argument))
        return ResId::Number(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(argument)));
    if (argument[0] == '#') {
        if (argument[1] == '\0') return std::nullopt;
        UINT n = 0;
        for (const char* p = argument + 1; *p; ++p) {
            if (*p < '0' || *p > '9') return std::nullopt;
            n = n * 10 + static_cast<UINT>(*p - '0');
            if (n > 0xFFFF) return std::nullopt;
        }
        return ResId::Number(static_cast<WORD>(n));
    }
    if (argument[0] == '\0') return std::nullopt;
    return ResId{0, codepage::FoldWide(codepage::AnsiToWide(argument))};
}

bool DirectoryOrder(const ResId& a, const ResId& b) {
    if (a.IsNumber() != b.IsNumber()) return !a.IsNumber();
    if (a.IsNumber()) return a.number < b.number;
    return codepage::FoldWide(a.text) < codepage::FoldWide(b.text);
}

bool ReadRes(const BYTE* data, size_t size, std::vector<ResEntry>* entries) {
    entries->clear();
    size_t at = 0;
    while (at + 8 <= size) {
        DWORD dataSize = Dword(data + at);
        DWORD headerSize = Dword(data + at + 4);
        if (dataSize == 0 && headerSize == 0) break;  // padding after the stream
        size_t headerEnd = at + headerSize;
        if (headerSize < 0x20 || headerEnd > size || dataSize > size - headerEnd) return false;
        ResEntry entry;
        size_t p = at + 8;
        if (!ReadId(data, headerEnd, &p, &entry.type) || !ReadId(data, headerEnd, &p, &entry.name))
            return false;
        p = Align4(p);
        if (p + 16 > headerEnd) return false;
        entry.language = Word(data + p + 6);
        entry.data = data + headerEnd;
        entry.size = dataSize;
        bool empty = entry.type == ResId::Number(0) && entry.name == ResId::Number(0);
        if (!empty) entries->push_back(std::move(entry));
        at = Align4(headerEnd + dataSize);
    }
    return true;
}

}  // namespace qw::resources
