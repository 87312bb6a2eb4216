#include "kernel/ProgramFile.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>
#include <winerror.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "kernel/UniqueFd.h"

namespace qw::programs {
namespace fs = std::filesystem;

namespace {

bool ReadAt(int fd, void* buffer, size_t size, off_t offset) {
    return pread(fd, buffer, size, offset) == static_cast<ssize_t>(size);
}

// The ELF header of a file for this processor, as this process's own program has it.
bool ReadOwnKindOfHeader(int fd, ElfW(Ehdr) * header) {
    static const ElfW(Ehdr) own = [] {
        ElfW(Ehdr) h{};
        UniqueFd self(open("/proc/self/exe", O_RDONLY | O_CLOEXEC));
        if (self) ReadAt(self.get(), &h, sizeof h, 0);
        return h;
    }();
    return ReadAt(fd, header, sizeof *header, 0) &&
           std::memcmp(header->e_ident, ELFMAG, SELFMAG) == 0 &&
           header->e_ident[EI_CLASS] == own.e_ident[EI_CLASS] &&
           header->e_ident[EI_DATA] == own.e_ident[EI_DATA] && header->e_machine == own.e_machine;
}

bool HasInterpreter(int fd, const ElfW(Ehdr) & header) {
    if (header.e_phentsize != sizeof(ElfW(Phdr))) return false;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) ph;
        if (!ReadAt(fd, &ph, sizeof ph, static_cast<off_t>(header.e_phoff + i * sizeof ph)))
            return false;
        if (ph.p_type == PT_INTERP) return true;
    }
    return false;
}

}  // namespace

DWORD CheckProgram(const fs::path& file) {
    UniqueFd fd(open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
    ElfW(Ehdr) header;
    if (!ReadOwnKindOfHeader(fd.get(), &header)) return ERROR_BAD_EXE_FORMAT;
    // A position-independent program has an interpreter; a shared library has none.
    bool program =
        header.e_type == ET_EXEC || (header.e_type == ET_DYN && HasInterpreter(fd.get(), header));
    if (!program) return ERROR_BAD_EXE_FORMAT;
    if (access(file.c_str(), X_OK) != 0) return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

bool IsWindowsSubsystem(const fs::path& file) {
    UniqueFd fd(open(file.c_str(), O_RDONLY | O_CLOEXEC));
    ElfW(Ehdr) header;
    if (!fd || !ReadOwnKindOfHeader(fd.get(), &header) ||
        header.e_shentsize != sizeof(ElfW(Shdr)) || header.e_shstrndx >= header.e_shnum)
        return false;
    std::vector<ElfW(Shdr)> sections(header.e_shnum);
    if (!ReadAt(fd.get(), sections.data(), sections.size() * sizeof(ElfW(Shdr)),
                static_cast<off_t>(header.e_shoff)))
        return false;
    const ElfW(Shdr)& names = sections[header.e_shstrndx];
    if (names.sh_size > (1u << 20)) return false;
    std::vector<char> strings(names.sh_size + 1, '\0');
    if (!ReadAt(fd.get(), strings.data(), names.sh_size, static_cast<off_t>(names.sh_offset)))
        return false;
    for (const ElfW(Shdr) & section : sections)
        if (section.sh_name < names.sh_size &&
            std::strcmp(&strings[section.sh_name], ".qw_subsystem") == 0)
            return true;
    return false;
}

}  // namespace qw::programs
