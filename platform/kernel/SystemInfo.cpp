// The Windows folder, the computer name and the tick count.
#include <errhandlingapi.h>
#include <sysinfoapi.h>
#include <time.h>
#include <winerror.h>

#include <cstring>
#include <string>
#include <string_view>

#include "kernel/MachineFacts.h"

namespace {

// The folder-query rule: the length copied without the terminator, or, when the
// buffer cannot hold the text and its terminator, the size needed with it.
UINT CopyFolder(std::string_view folder, LPSTR buffer, UINT size) {
    if (buffer == nullptr || size <= folder.size()) return static_cast<UINT>(folder.size() + 1);
    std::memcpy(buffer, folder.data(), folder.size());
    buffer[folder.size()] = '\0';
    return static_cast<UINT>(folder.size());
}

}  // namespace

UINT WINAPI GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize) {
    return CopyFolder("C:\\WINDOWS", lpBuffer, uSize);
}

BOOL WINAPI GetComputerNameA(LPSTR lpBuffer, LPDWORD nSize) {
    if (nSize == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    std::string name = qw::ComputerNameAnsi();
    if (lpBuffer == nullptr || *nSize <= name.size()) {
        *nSize = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(lpBuffer, name.c_str(), name.size() + 1);
    *nSize = static_cast<DWORD>(name.size());
    return TRUE;
}

DWORD WINAPI GetTickCount(void) {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    unsigned long long ms = static_cast<unsigned long long>(ts.tv_sec) * 1000 +
                            static_cast<unsigned long long>(ts.tv_nsec) / 1000000;
    return static_cast<DWORD>(ms);
}
