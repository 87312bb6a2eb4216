// The Windows versions that the resident manager accepts and treats apart.
#include <lstring.h>
#include <sysinfoapi.h>

#include "AQWTrace.h"
#include "Qualify.h"

namespace {

BOOL ReadVersion(OSVERSIONINFOA* pVersion) {
    *pVersion = {};
    pVersion->dwOSVersionInfoSize = sizeof *pVersion;
    if (GetVersionExA(pVersion)) return TRUE;
    AQW_TRACE(AQW_TRACE_LEVEL_OS);
    return FALSE;
}

}  // namespace

BOOL IsConsumerSecondEdition() {
    OSVERSIONINFOA version;
    if (!ReadVersion(&version)) return FALSE;
    return version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && version.dwMajorVersion == 4 &&
           version.dwMinorVersion == 10 && lstrcmpiA(version.szCSDVersion, " A ") == 0;
}

BOOL IsWindows2000() {
    OSVERSIONINFOA version;
    if (!ReadVersion(&version)) return FALSE;
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion == 5 &&
           version.dwMinorVersion == 0;
}

BOOL IsNtAfterWindows2000() {
    OSVERSIONINFOA version;
    if (!ReadVersion(&version)) return FALSE;
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion > 4 &&
           version.dwMinorVersion != 0;
}
