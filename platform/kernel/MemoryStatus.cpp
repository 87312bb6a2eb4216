// Memory figures of the emulated notebook. Physical memory is [memory] total_mb;
// the notebook always has 40 % of it in use and a page file of one and a half times
// its size, as XP sizes it; the user address space is that of 32-bit Windows.
#include <errhandlingapi.h>
#include <sysinfoapi.h>
#include <winerror.h>

#include "kernel/SystemFacts.h"

namespace {

constexpr DWORD kMemoryLoad = 40;
constexpr DWORDLONG kTotalVirtual = 0x7FFE0000;  // 2 GB less the 64 KB guard areas
constexpr DWORDLONG kVirtualInUse = 64ull << 20;

MEMORYSTATUSEX Figures() {
    MEMORYSTATUSEX m{};
    m.dwLength = sizeof m;
    m.dwMemoryLoad = kMemoryLoad;
    m.ullTotalPhys =
        static_cast<DWORDLONG>(qw::MachineConfigOrDefault().Integer("memory", "total_mb")) << 20;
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

// What a 32-bit program sees: 2 GB for amounts between 2 and 4 GB, and -1 from 4 GB.
SIZE_T Clamp(DWORDLONG amount) {
    if (amount >= 1ull << 32) return 0xFFFFFFFFu;
    if (amount > 1ull << 31) return SIZE_T(1) << 31;
    return static_cast<SIZE_T>(amount);
}

}  // namespace

BOOL WINAPI GlobalMemoryStatusEx(LPMEMORYSTATUSEX lpBuffer) {
    if (lpBuffer == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    // The 98 family's kernel has only GlobalMemoryStatus.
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

void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer) {
    if (lpBuffer == nullptr) return;
    MEMORYSTATUSEX m = Figures();
    lpBuffer->dwLength = sizeof(MEMORYSTATUS);
    lpBuffer->dwMemoryLoad = m.dwMemoryLoad;
    lpBuffer->dwTotalPhys = Clamp(m.ullTotalPhys);
    lpBuffer->dwAvailPhys = Clamp(m.ullAvailPhys);
    lpBuffer->dwTotalPageFile = Clamp(m.ullTotalPageFile);
    lpBuffer->dwAvailPageFile = Clamp(m.ullAvailPageFile);
    lpBuffer->dwTotalVirtual = Clamp(m.ullTotalVirtual);
    lpBuffer->dwAvailVirtual = Clamp(m.ullAvailVirtual);
}
