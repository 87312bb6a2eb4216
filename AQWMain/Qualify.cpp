// The systems the resident manager runs on, and its checks before it makes its window.
#include "Qualify.h"

#include <strings.h>
#include <sysinfoapi.h>
#include <winerror.h>
#include <winreg.h>
#include <winuser.h>

#include "AQWMessages.h"
#include "resource.h"

namespace {

constexpr DWORD kConsumerLine = 1;  // VER_PLATFORM_WIN32_WINDOWS
constexpr DWORD kNtLine = 2;        // VER_PLATFORM_WIN32_NT
constexpr const char* kCommonModulesKey = "SOFTWARE\\ARVENTO\\Common Modules";

bool ReadVersion(OSVERSIONINFOA* info) {
    *info = {};
    info->dwOSVersionInfoSize = sizeof *info;
    return GetVersionExA(info) != FALSE;
}

BOOL IsNtFiveZero(const OSVERSIONINFOA& v) {
    return v.dwPlatformId == kNtLine && v.dwMajorVersion == 5 && v.dwMinorVersion == 0;
}

BOOL IsNtAfterFiveZero(const OSVERSIONINFOA& v) {
    return v.dwPlatformId == kNtLine && v.dwMajorVersion > 4 && v.dwMinorVersion != 0;
}

BOOL IsSecondEdition(const OSVERSIONINFOA& v) {
    return v.dwPlatformId == kConsumerLine && v.dwMajorVersion == 4 && v.dwMinorVersion == 10 &&
           strcasecmp(v.szCSDVersion, " A ") == 0;
}

}  // namespace

BOOL IsConsumerSecondEdition() {
    OSVERSIONINFOA v;
    return ReadVersion(&v) && IsSecondEdition(v);
}

BOOL IsNtAfterWindows2000() {
    OSVERSIONINFOA v;
    return ReadVersion(&v) && IsNtAfterFiveZero(v);
}

UINT QualifySystem() {
    OSVERSIONINFOA v;
    if (!ReadVersion(&v) || !(IsSecondEdition(v) || IsNtFiveZero(v) || IsNtAfterFiveZero(v)))
        return IDS_NOT_SUPPORTED_OS;

    HKEY key{};
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCommonModulesKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return IDS_NO_COMMON_MODULES;
    RegCloseKey(key);

    if (FindWindowA(AQW_MAIN_CLASS, nullptr)) return IDS_ALREADY_RUNNING;
    return 0;
}
