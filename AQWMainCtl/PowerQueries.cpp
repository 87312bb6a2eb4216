#include "PowerQueries.h"

#include "Platform.h"
#include "PowerSchemeLibrary.h"

int QueryUserAuthority(CPowerSchemeLibrary& power, DWORD dwPlatform, int* pnAuthority) {
    if (dwPlatform == PLATFORM_WIN98) {
        *pnAuthority = 1;
        return 1;
    }
    if (!power.pfnCanUserWritePwrScheme) return 0;
    *pnAuthority = power.pfnCanUserWritePwrScheme() ? 1 : 0;
    return 1;
}

int ActivateScheme(CPowerSchemeLibrary& power, USHORT usSchemeID) {
    if (!power.pfnSetActivePwrScheme) return 0;
    return power.pfnSetActivePwrScheme(usSchemeID, nullptr, nullptr) ? 1 : 0;
}

int QueryHibernation(CPowerSchemeLibrary& power, int* pnEnabled) {
    if (!power.pfnIsPwrHibernateAllowed) return 0;
    *pnEnabled = power.pfnIsPwrHibernateAllowed() ? 1 : 0;
    return 1;
}

int ReserveHibernation(CPowerSchemeLibrary& power, BYTE bEnable) {
    if (!power.pfnCallNtPowerInformation) return 0;
    BOOLEAN reserve = bEnable;
    return power.pfnCallNtPowerInformation(SystemReserveHiberFile, &reserve, sizeof reserve,
                                           nullptr, 0) == 0
               ? 1
               : 0;
}

int QueryS4Support(CPowerSchemeLibrary& power, int* pnSupported) {
    if (!power.pfnGetPwrCapabilities) return 0;
    SYSTEM_POWER_CAPABILITIES capabilities = {};
    if (!power.pfnGetPwrCapabilities(&capabilities)) return 0;
    *pnSupported = capabilities.SystemS4 ? 1 : 0;
    return 1;
}
