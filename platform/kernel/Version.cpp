// GetVersionExA, from the machine's [os] settings.
#include <errhandlingapi.h>
#include <sysinfoapi.h>
#include <winerror.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/MachineFacts.h"

namespace {

// The extended structure came with NT 4 Service Pack 6; the 98 family never had it.
bool KnowsExtendedInfo(const qw::OsVersion& v) {
    return v.NtAtLeast(5, 0) || (v.nt && v.major == 4 && v.servicePackMajor >= 6);
}

std::string CsdText(const qw::OsVersion& v) {
    // The 98 family reports its release letter between blanks (" A " for the second
    // edition); machine.ini holds the bare letter, since it trims values.
    if (!v.nt && !v.servicePack.empty()) return " " + v.servicePack + " ";
    return v.servicePack;
}

}  // namespace

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info) {
    if (info == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    const qw::OsVersion v = qw::CurrentOsVersion();
    const DWORD size = info->dwOSVersionInfoSize;
    if (size != sizeof(OSVERSIONINFOA) &&
        !(size == sizeof(OSVERSIONINFOEXA) && KnowsExtendedInfo(v))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    info->dwMajorVersion = v.major;
    info->dwMinorVersion = v.minor;
    info->dwPlatformId = v.nt ? VER_PLATFORM_WIN32_NT : VER_PLATFORM_WIN32_WINDOWS;
    // The 98 family keeps major and minor in the high word of the build number.
    info->dwBuildNumber = v.nt ? v.build : MAKELONG(v.build, MAKEWORD(v.minor, v.major));
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    std::string csd = CsdText(v);
    std::memcpy(info->szCSDVersion, csd.data(),
                std::min(csd.size(), sizeof info->szCSDVersion - 1));
    if (size == sizeof(OSVERSIONINFOEXA)) {
        auto* ex = reinterpret_cast<LPOSVERSIONINFOEXA>(info);
        ex->wServicePackMajor = v.servicePackMajor;
        ex->wServicePackMinor = 0;
        // XP Professional reports the single-user terminal service (Remote Desktop).
        ex->wSuiteMask = (!v.server && v.NtAtLeast(5, 1)) ? VER_SUITE_SINGLEUSERTS : 0;
        ex->wProductType = v.server ? VER_NT_SERVER : VER_NT_WORKSTATION;
        ex->wReserved = 0;
    }
    return TRUE;
}
