// Files that hold icons, cursors and bitmaps without being loaded: a module's file (our
// ELF, whose compiled resources lie in its ".qwrsrc" section), an .ico or .cur file, a .bmp.
#pragma once

#include <wintypes.h>

#include <cstdint>
#include <vector>

namespace qw::resources {

enum class FileKind {
    Module,    // a program or library (.exe, .dll, .cpl ...), with or without resources
    IconFile,  // .ico or .cur
    Bitmap,    // .bmp
    Other,
};

struct FileContents {
    FileKind kind = FileKind::Other;
    // A module's compiled resources (.res bytes; empty when it has none), an icon or
    // bitmap file's bytes, nothing of another file. A module's file is not read beyond
    // its headers and that section.
    std::vector<uint8_t> bytes;
};

// Reads the file a Windows path names; false with the error CreateFileA would give.
bool ReadResourceFile(LPCSTR windowsPath, FileContents* out, DWORD* error);

}  // namespace qw::resources
