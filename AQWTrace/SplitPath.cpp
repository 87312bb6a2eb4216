// SplitPath (ordinal 3), by the rules of the C library's _splitpath.
#include <algorithm>
#include <cstring>

#include "AQWTrace.h"

namespace {

// A part cut to what its buffer holds, as _splitpath cuts it.
void CopyPart(char* out, size_t size, const char* begin, const char* end) {
    if (out == nullptr) return;
    size_t n = std::min(static_cast<size_t>(end - begin), size - 1);
    std::memcpy(out, begin, n);
    out[n] = '\0';
}

}  // namespace

void WINAPI SplitPath(const char* path, char* drive, char* directory, char* name, char* extension) {
    if (path == nullptr) path = "";
    const char* rest = path;
    if (rest[0] != '\0' && rest[1] == ':') rest += 2;
    CopyPart(drive, _MAX_DRIVE, path, rest);

    // The directory runs to the last separator; the extension is the last dot after it on.
    const char* nameStart = rest;
    const char* dot = nullptr;
    const char* end = rest;
    for (; *end != '\0'; ++end) {
        if (*end == '\\' || *end == '/')
            nameStart = end + 1;
        else if (*end == '.')
            dot = end;
    }
    if (dot == nullptr || dot < nameStart) dot = end;
    CopyPart(directory, _MAX_DIR, rest, nameStart);
    CopyPart(name, _MAX_FNAME, nameStart, dot);
    CopyPart(extension, _MAX_EXT, dot, end);
}
