// Files that hold icons, cursors and bitmaps without being loaded: a module's file (our
// ELF, whose compiled resources lie in its ".qwrsrc" section), an .ico or .cur file, a .bmp.
#pragma once

#include <wintypes.h>

#include <cstdint>
#include <vector>

namespace qw::resources {

// The bytes of the file a Windows path names; false with the error CreateFileA gives.
bool ReadWholeFile(LPCSTR windowsPath, std::vector<uint8_t>* bytes, DWORD* error);

enum class FileKind {
    Module,    // a program or library (.exe, .dll, .cpl ...), with or without resources
    IconFile,  // .ico or .cur
    Bitmap,    // .bmp
    Other,
};

FileKind KindOf(const std::vector<uint8_t>& file);

// A module file's compiled resources (.res bytes); empty when it has none.
std::vector<uint8_t> ModuleFileResources(const std::vector<uint8_t>& file);

}  // namespace qw::resources
