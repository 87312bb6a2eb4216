#include "Platform.h"

DWORD PlatformCodeOf(const OSVERSIONINFOA& version) {
    DWORD code = 0;
    if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        if (version.dwMajorVersion == 4) {
            switch (version.dwMinorVersion) {
                case 0:
                    code = PLATFORM_WIN95;
                    break;
                case 10:
                    code = PLATFORM_WIN98;
                    break;
                case 90:
                    code = PLATFORM_WINME;
                    break;
                default:
                    code = PLATFORM_UNKNOWN;
                    break;
            }
        }
    } else if (version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        if (version.dwMajorVersion == 4)
            code = PLATFORM_WINNT4;
        else if (version.dwMajorVersion == 5)
            code = version.dwMinorVersion == 1 ? PLATFORM_WINXP : PLATFORM_WIN2000;
    } else {
        code = PLATFORM_UNKNOWN;
    }
    return code;
}

DWORD ReadPlatformCode() {
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version)) return 0;
    return PlatformCodeOf(version);
}
