// MapViewOfFile and UnmapViewOfFile.
#include <errhandlingapi.h>
#include <memoryapi.h>
#include <sys/mman.h>
#include <unistd.h>
#include <winerror.h>

#include <map>
#include <mutex>

#include "kernel/FileMapping.h"

namespace qw {
namespace {

// Windows maps views at multiples of this, and so must the offset be.
constexpr uint64_t kAllocationGranularity = 0x10000;

struct View {
    size_t length;
    std::shared_ptr<SectionCore> section;  // keeps the section alive while mapped
};

struct Views {
    std::mutex lock;
    std::map<uintptr_t, View> byBase;
};

Views& views() {
    static Views* v = new Views;
    return *v;
}

bool Writable(DWORD protect) {
    return protect == PAGE_READWRITE || protect == PAGE_EXECUTE_READWRITE;
}

bool Executable(DWORD protect) {
    return protect == PAGE_EXECUTE_READ || protect == PAGE_EXECUTE_READWRITE ||
           protect == PAGE_EXECUTE_WRITECOPY;
}

// The view holding `address` (Windows takes any address inside a view).
std::map<uintptr_t, View>::iterator FindView(Views& v, const void* address) {
    uintptr_t a = reinterpret_cast<uintptr_t>(address);
    auto it = v.byBase.upper_bound(a);
    if (it == v.byBase.begin()) return v.byBase.end();
    --it;
    return a < it->first + it->second.length ? it : v.byBase.end();
}

}  // namespace
}  // namespace qw

using namespace qw;

LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess,
                            DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                            SIZE_T dwNumberOfBytesToMap) {
    auto section = handles::Get<SectionObject>(hFileMappingObject);
    if (!section) return nullptr;
    const SectionCore& core = *section->Core();
    const bool copy = (dwDesiredAccess & FILE_MAP_COPY) != 0 &&
                      (dwDesiredAccess & FILE_MAP_ALL_ACCESS) != FILE_MAP_ALL_ACCESS;
    const bool write = !copy && (dwDesiredAccess & FILE_MAP_WRITE) != 0;
    const bool execute = (dwDesiredAccess & FILE_MAP_EXECUTE) != 0;
    if ((dwDesiredAccess & (FILE_MAP_READ | FILE_MAP_WRITE | FILE_MAP_COPY)) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The handle must carry the rights, and the section's protection must allow them.
    ACCESS_MASK needed = (dwDesiredAccess & (FILE_MAP_READ | FILE_MAP_WRITE | FILE_MAP_COPY));
    if ((section->Access() & needed) != needed || (write && !Writable(core.Protect())) ||
        (execute && !Executable(core.Protect()))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const uint64_t offset = (static_cast<uint64_t>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
    if (offset % kAllocationGranularity != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    // Windows: a view beyond the end of the section is refused as an access violation.
    if (offset >= core.Size() || dwNumberOfBytesToMap > core.Size() - offset) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const size_t length = dwNumberOfBytesToMap == 0 ? static_cast<size_t>(core.Size() - offset)
                                                    : dwNumberOfBytesToMap;
    int prot = PROT_READ | (write || copy ? PROT_WRITE : 0) | (execute ? PROT_EXEC : 0);
    void* base = mmap(nullptr, length, prot, copy ? MAP_PRIVATE : MAP_SHARED, core.Fd(),
                      static_cast<off_t>(offset));
    if (base == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Views& v = views();
    std::lock_guard guard(v.lock);
    v.byBase[reinterpret_cast<uintptr_t>(base)] = View{length, section->Core()};
    return base;
}

BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress) {
    View view;
    uintptr_t base = 0;
    {
        Views& v = views();
        std::lock_guard guard(v.lock);
        auto it = FindView(v, lpBaseAddress);
        if (it == v.byBase.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        base = it->first;
        view = std::move(it->second);
        v.byBase.erase(it);
    }
    munmap(reinterpret_cast<void*>(base), view.length);
    return TRUE;  // the section goes with `view` when this was its last reference
}
