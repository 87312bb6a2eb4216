#include "kernel/ResourceFiles.h"

#include <elf.h>
#include <winerror.h>

#include <cstring>
#include <fstream>

#include "kernel/WinPath.h"

namespace qw::resources {
namespace {

bool ReadAt(std::ifstream& in, uint64_t offset, size_t size, void* out) {
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
    return static_cast<size_t>(in.gcount()) == size;
}

FileKind KindOf(const uint8_t* head, size_t size) {
    if (size >= SELFMAG && std::memcmp(head, ELFMAG, SELFMAG) == 0) return FileKind::Module;
    if (size >= 6 && head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) && head[3] == 0)
        return FileKind::IconFile;
    if (size >= 14 && head[0] == 'B' && head[1] == 'M') return FileKind::Bitmap;
    return FileKind::Other;
}

// The .qwrsrc section of an ELF file, through its section headers; empty when it has none.
std::vector<uint8_t> ModuleResources(std::ifstream& in, uint64_t fileSize) {
    Elf64_Ehdr header;
    if (!ReadAt(in, 0, sizeof header, &header) || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum ||
        header.e_shoff > fileSize ||
        (fileSize - header.e_shoff) / sizeof(Elf64_Shdr) < header.e_shnum)
        return {};
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!ReadAt(in, header.e_shoff, sections.size() * sizeof(Elf64_Shdr), sections.data()))
        return {};
    const Elf64_Shdr& names = sections[header.e_shstrndx];
    if (names.sh_offset > fileSize || names.sh_size > fileSize - names.sh_offset ||
        names.sh_size > 0x100000)
        return {};
    std::vector<char> text(names.sh_size);
    if (!ReadAt(in, names.sh_offset, text.size(), text.data())) return {};
    static constexpr char kName[] = ".qwrsrc";
    for (const Elf64_Shdr& s : sections) {
        if (s.sh_type != SHT_PROGBITS || s.sh_name + sizeof kName > text.size() ||
            std::memcmp(text.data() + s.sh_name, kName, sizeof kName) != 0)
            continue;
        if (s.sh_offset > fileSize || s.sh_size > fileSize - s.sh_offset) return {};
        std::vector<uint8_t> bytes(s.sh_size);
        if (!ReadAt(in, s.sh_offset, bytes.size(), bytes.data())) return {};
        return bytes;
    }
    return {};
}

}  // namespace

bool ReadResourceFile(LPCSTR windowsPath, FileContents* out, DWORD* error) {
    if (windowsPath == nullptr) {
        *error = ERROR_INVALID_PARAMETER;
        return false;
    }
    paths::Resolved resolved;
    if (!paths::Resolve(windowsPath, &resolved, error)) return false;
    if (!resolved.exists || resolved.isDirectory) {
        *error = resolved.isDirectory ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
        return false;
    }
    std::ifstream in(resolved.host, std::ios::binary | std::ios::ate);
    if (!in) {
        *error = ERROR_ACCESS_DENIED;
        return false;
    }
    const uint64_t size = static_cast<uint64_t>(in.tellg());
    uint8_t head[16] = {};
    const size_t headSize = size < sizeof head ? static_cast<size_t>(size) : sizeof head;
    ReadAt(in, 0, headSize, head);
    out->kind = KindOf(head, headSize);
    out->bytes.clear();
    switch (out->kind) {
        case FileKind::Module:
            out->bytes = ModuleResources(in, size);
            break;
        case FileKind::IconFile:
        case FileKind::Bitmap:
            out->bytes.resize(static_cast<size_t>(size));
            if (!ReadAt(in, 0, out->bytes.size(), out->bytes.data())) {
                *error = ERROR_READ_FAULT;
                return false;
            }
            break;
        case FileKind::Other:
            break;
    }
    return true;
}

}  // namespace qw::resources
