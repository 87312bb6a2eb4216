#include "kernel/ResourceFiles.h"

#include <elf.h>
#include <winerror.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "kernel/WinPath.h"

namespace qw::resources {

bool ReadWholeFile(LPCSTR windowsPath, std::vector<uint8_t>* bytes, DWORD* error) {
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
    std::ifstream in(resolved.host, std::ios::binary);
    if (!in) {
        *error = ERROR_ACCESS_DENIED;
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

FileKind KindOf(const std::vector<uint8_t>& file) {
    if (file.size() >= SELFMAG && std::memcmp(file.data(), ELFMAG, SELFMAG) == 0)
        return FileKind::Module;
    if (file.size() >= 6 && file[0] == 0 && file[1] == 0 && (file[2] == 1 || file[2] == 2) &&
        file[3] == 0)
        return FileKind::IconFile;
    if (file.size() >= 14 && file[0] == 'B' && file[1] == 'M') return FileKind::Bitmap;
    return FileKind::Other;
}

std::vector<uint8_t> ModuleFileResources(const std::vector<uint8_t>& file) {
    Elf64_Ehdr header;
    if (file.size() < sizeof header) return {};
    std::memcpy(&header, file.data(), sizeof header);
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shoff > file.size() ||
        (file.size() - header.e_shoff) / sizeof(Elf64_Shdr) < header.e_shnum ||
        header.e_shstrndx >= header.e_shnum)
        return {};
    auto section = [&](size_t i) {
        Elf64_Shdr s;
        std::memcpy(&s, file.data() + header.e_shoff + i * sizeof s, sizeof s);
        return s;
    };
    const Elf64_Shdr names = section(header.e_shstrndx);
    if (names.sh_offset > file.size() || names.sh_size > file.size() - names.sh_offset) return {};
    static constexpr char kName[] = ".qwrsrc";
    for (size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr s = section(i);
        if (s.sh_name + sizeof kName > names.sh_size || s.sh_type != SHT_PROGBITS) continue;
        if (std::memcmp(file.data() + names.sh_offset + s.sh_name, kName, sizeof kName) != 0)
            continue;
        if (s.sh_offset > file.size() || s.sh_size > file.size() - s.sh_offset) return {};
        return {file.begin() + static_cast<std::ptrdiff_t>(s.sh_offset),
                file.begin() + static_cast<std::ptrdiff_t>(s.sh_offset + s.sh_size)};
    }
    return {};
}

}  // namespace qw::resources
