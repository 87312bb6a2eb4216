// CreateFileMappingA.
#include "kernel/FileMapping.h"

#include <errhandlingapi.h>
#include <fcntl.h>
#include <memoryapi.h>
#include <sys/mman.h>
#include <unistd.h>
#include <winerror.h>

#include <cstring>
#include <sstream>

#include "kernel/HandleInheritance.h"

namespace qw {
namespace fs = std::filesystem;

namespace {

constexpr DWORD kProtections[] = {PAGE_READONLY,          PAGE_READWRITE,
                                  PAGE_WRITECOPY,         PAGE_EXECUTE_READ,
                                  PAGE_EXECUTE_READWRITE, PAGE_EXECUTE_WRITECOPY};
constexpr DWORD kSectionAttributes = SEC_COMMIT | SEC_RESERVE | SEC_NOCACHE;

bool Sized(int fd, uint64_t size, DWORD* error) {
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        *error = ERROR_NOT_ENOUGH_MEMORY;
        return false;
    }
    return true;
}

std::string Description(uint64_t size, DWORD protect) {
    return "section " + std::to_string(size) + " " + std::to_string(protect);
}

bool ParseDescription(const std::string& text, uint64_t* size, DWORD* protect) {
    std::istringstream in(text);
    std::string word;
    return static_cast<bool>(in >> word >> *size >> *protect) && word == "section";
}

HANDLE InsertSection(std::shared_ptr<SectionCore> core) {
    transfer::ServeHandles();
    return handles::Insert(std::make_shared<SectionObject>(std::move(core), FILE_MAP_ALL_ACCESS));
}

}  // namespace

bool SectionObject::Describe(TransferRecord* record, std::vector<int>* fds) const {
    record->kind = TransferKind::Section;
    record->flags = core_->Protect();
    record->number = core_->Size();
    if (const auto& named = core_->Named()) {
        std::strncpy(record->name, named->Key().c_str(), sizeof record->name - 1);
        fds->push_back(named->Fd());
        fds->push_back(named->HoldFd());
    } else {
        fds->push_back(core_->Fd());
    }
    return true;
}

std::shared_ptr<KernelObject> SectionObject::Rebuild(const TransferRecord& record,
                                                     std::vector<UniqueFd> fds,
                                                     ACCESS_MASK access) {
    std::shared_ptr<SectionCore> core;
    if (record.name[0] != '\0') {
        if (fds.size() != 2) return nullptr;
        auto named = NamedObject::Adopt(NamedObject::Kind::Section, record.name, std::move(fds[0]),
                                        std::move(fds[1]));
        if (!named) return nullptr;
        core = std::make_shared<SectionCore>(record.number, record.flags, std::move(named));
    } else {
        if (fds.size() != 1) return nullptr;
        core = std::make_shared<SectionCore>(record.number, record.flags, std::move(fds[0]));
    }
    transfer::ServeHandles();
    return std::make_shared<SectionObject>(std::move(core), access);
}

}  // namespace qw

using namespace qw;

HANDLE WINAPI CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES lpFileMappingAttributes,
                                 DWORD flProtect, DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow,
                                 LPCSTR lpName) {
    if (RefusesInheritance(lpFileMappingAttributes)) return nullptr;
    if (hFile != INVALID_HANDLE_VALUE) {
        // Mapping files needs the file layer's objects; only paging-file sections exist.
        SetLastError(handles::GetAny(hFile) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const DWORD protect = flProtect & ~kSectionAttributes;
    bool known = false;
    for (DWORD p : kProtections) known = known || p == protect;
    const uint64_t size = (static_cast<uint64_t>(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
    // Windows: a paging-file section needs a size, and SEC_IMAGE needs a file.
    if (!known || (flProtect & SEC_IMAGE) || size == 0 || size > static_cast<uint64_t>(INT64_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DWORD error = 0;
    if (lpName == nullptr || lpName[0] == '\0') {
        UniqueFd memory(memfd_create("qw-section", MFD_CLOEXEC));
        if (!memory || !Sized(memory.get(), size, &error)) {
            SetLastError(memory ? error : ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        HANDLE h = InsertSection(std::make_shared<SectionCore>(size, protect, std::move(memory)));
        SetLastError(ERROR_SUCCESS);
        return h;
    }
    std::string key;
    if (!NamedObject::KeyOf(lpName, &key, &error)) {
        SetLastError(error);
        return nullptr;
    }
    bool existed = false;
    auto named = NamedObject::Create(
        NamedObject::Kind::Section, key, Description(size, protect),
        [size](const fs::path& file, DWORD* e) {
            int fd = open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) {
                *e = ERROR_ACCESS_DENIED;
                return -1;
            }
            if (!Sized(fd, size, e)) {
                close(fd);
                return -1;
            }
            return fd;
        },
        &existed, &error);
    if (!named) {
        SetLastError(error);
        return nullptr;
    }
    // An existing section keeps its size and protection.
    uint64_t existingSize = size;
    DWORD existingProtect = protect;
    ParseDescription(named->Description(), &existingSize, &existingProtect);
    HANDLE h = InsertSection(
        std::make_shared<SectionCore>(existingSize, existingProtect, std::move(named)));
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}
