// GetPwrDiskSpindownRange and IsAdminOverrideActive.
#include <errhandlingapi.h>
#include <powrprof.h>
#include <winerror.h>

#include <cstdlib>

#include "machine/PowerKeys.h"
#include "machine/PowerRegistry.h"

using namespace qw::power;

BOOLEAN WINAPI GetPwrDiskSpindownRange(PUINT puiMax, PUINT puiMin) {
    if (puiMax == nullptr || puiMin == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Windows keeps the range beside the schemes, as decimal texts (seconds).
    std::string max, min;
    LONG rc = ReadText(HKEY_LOCAL_MACHINE, kMachinePowerCfg, kDiskSpindownMax, &max);
    if (rc == ERROR_SUCCESS)
        rc = ReadText(HKEY_LOCAL_MACHINE, kMachinePowerCfg, kDiskSpindownMin, &min);
    if (rc != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(rc));
        return FALSE;
    }
    *puiMax = static_cast<UINT>(std::strtoul(max.c_str(), nullptr, 10));
    *puiMin = static_cast<UINT>(std::strtoul(min.c_str(), nullptr, 10));
    return TRUE;
}

BOOLEAN WINAPI IsAdminOverrideActive(PADMINISTRATOR_POWER_POLICY papp) {
    // No machine here carries an administrator's power policy, so none overrides the
    // user's choices; Windows answers FALSE then, and leaves the record alone.
    if (papp == nullptr) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
