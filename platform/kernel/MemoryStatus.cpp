// Memory figures of the emulated notebook. Physical memory is [memory] total_mb;
// the notebook always has 40 % of it in use and a page file of one and a half times
// its size, as XP sizes it; the user address space is that of 32-bit Windows.
#include <errhandlingapi.h>
#include <sysinfoapi.h>
#include <winerror.h>

#include "kernel/MachineFacts.h"

namespace {

constexpr DWORD kMemoryLoad = 40;
constexpr DWORDLONG kTotalVirtual = 0x7FFE0000;  // 2 GB less the 64 KB guard areas
constexpr DWORDLONG kVirtualInUse = 64ull << 20;

MEMORYSTATUSEX Figures() {
    MEMORYSTATUSEX m{};
    m.dwLength = sizeof m;
    m.dwMemoryLoad = kMemoryLoad;
    m.ullTotalPhys = static_cast<DWORDLONG>(qw::MachineFacts().Integer("memory", "total_mb")) << 20;
    DWORDLONG inUse = m.ullTotalPhys / 100 * kMemoryLoad;
    m.ullAvailPhys = m.ullTotalPhys - inUse;
    // The page-file figures are the commit limit: memory plus the page file.
    m.ullTotalPageFile = m.ullTotalPhys + m.ullTotalPhys / 2 * 3;
    m.ullAvailPageFile = m.ullTotalPageFile - inUse;
    m.ullTotalVirtual = kTotalVirtual;
    m.ullAvailVirtual = kTotalVirtual - kVirtualInUse;
    m.ullAvailExtendedVirtual = 0;
    return m;
}

}  // namespace

BOOL WINAPI GlobalMemoryStatusEx(LPMEMORYSTATUSEX lpBuffer) {
    if (lpBuffer == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    // The 98 family's kernel lacks the extended call.
    if (!qw::CurrentOsVersion().nt) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return FALSE;
    }
    if (lpBuffer->dwLength != sizeof(MEMORYSTATUSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpBuffer = Figures();
    return TRUE;
}
