#include "SystemInfo.h"

#include "Library.h"
#include "Platform.h"
#include "PowerSchemeLibrary.h"

int FillHwInfo(CHardwareLibrary& hardware, AQW_HW_INFO* pHwInfo) {
    if (!hardware.CheckCPUType(&pHwInfo->usCpuType)) return 0;
    if (!hardware.GetCPUControlLevel(&pHwInfo->usCpuSpeedMaxLevel)) return 0;
    if (!hardware.GetCoolingType(&pHwInfo->usCoolingType)) return 0;
    if (!hardware.CheckEnergyStar(&pHwInfo->usEnergyStar)) return 0;
    return 1;
}

int FillSwInfo(CHardwareLibrary& hardware, CPowerSchemeLibrary& power, DWORD dwPlatform,
               AQW_SW_INFO* pSwInfo) {
    USHORT usType = 0;
    if (!hardware.CheckCPUType(&usType)) return 0;
    if (usType == 0) {
        pSwInfo->usCpuType = 0;
        pSwInfo->usCpuDynamicLowRange = 0;
    } else {
        ULONG ulMode = 0;
        if (!hardware.CheckSpeedStepMode(&ulMode)) return 0;
        if (ulMode == 1 && dwPlatform == PLATFORM_WIN98)
            pSwInfo->usCpuType = 16;
        else if (ulMode == 1 && dwPlatform == PLATFORM_WINXP)
            pSwInfo->usCpuType = 17;
        else if (ulMode == 1 && dwPlatform == PLATFORM_WIN2000)
            pSwInfo->usCpuType = 18;
        else if (ulMode == 0)
            pSwInfo->usCpuType = 256;
        // Any other case keeps the kind the caller's record held.
        pSwInfo->usCpuDynamicLowRange = usType == 3 ? 2 : 4;
    }
    if (!hardware.GetCPUControlLevel(&pSwInfo->usCpuSpeedMaxLevel)) return 0;

    if (!power.pfnGetPwrCapabilities || !power.pfnIsPwrSuspendAllowed ||
        !power.pfnIsPwrHibernateAllowed)
        return 0;
    SYSTEM_POWER_CAPABILITIES capabilities = {};
    if (!power.pfnGetPwrCapabilities(&capabilities)) return 0;
    const BOOLEAN bSuspend = power.pfnIsPwrSuspendAllowed();
    const BOOLEAN bHibernate = power.pfnIsPwrHibernateAllowed();
    pSwInfo->ulSleepButtonPresent = capabilities.SleepButtonPresent ? 1 : 0;
    pSwInfo->ulStandbyAllowed = bSuspend ? 1 : 0;
    pSwInfo->ulHibernateAllowed = bHibernate ? 1 : 0;
    return 1;
}
