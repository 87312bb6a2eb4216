// The checks before the resident manager makes its window.
#include "Qualify.h"

#include <winerror.h>
#include <winreg.h>
#include <winuser.h>

#include "AQWMessages.h"
#include "resource.h"

namespace {

constexpr const char* kCommonModulesKey = "SOFTWARE\\ARVENTO\\Common Modules";

}  // namespace

UINT QualifySystem() {
    if (!IsConsumerSecondEdition() && !IsWindows2000() && !IsNtAfterWindows2000())
        return IDS_NOT_SUPPORTED_OS;

    HKEY key{};
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCommonModulesKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return IDS_NO_COMMON_MODULES;
    RegCloseKey(key);

    if (FindWindowA(AQW_MAIN_CLASS, nullptr)) return IDS_ALREADY_RUNNING;
    return 0;
}
