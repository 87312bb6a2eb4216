// The checks before the resident manager makes its window.
#include "Qualify.h"

#include <winerror.h>
#include <winreg.h>
#include <winuser.h>

#include "AQWInstall.h"
#include "AQWMessages.h"
#include "resource.h"

UINT QualifySystem() {
    if (!IsConsumerSecondEdition() && !IsWindows2000() && !IsNtAfterWindows2000())
        return IDS_NOT_SUPPORTED_OS;

    HKEY key{};
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, AQW_COMMON_MODULES_KEY, 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return IDS_NO_COMMON_MODULES;
    RegCloseKey(key);

    if (FindWindowA(AQW_MAIN_CLASS, nullptr)) return IDS_ALREADY_RUNNING;
    return 0;
}
