#include "PolicyWriter.h"

#include "Brightness.h"
#include "DynamicSpeed.h"
#include "MainCtl.h"
#include "Platform.h"
#include "ProcessorThrottle.h"

bool ThrottleFor(const APWR_POLICY& policy, bool bySpeed, BYTE* pThrottle) {
    return bySpeed ? ThrottleOfSpeed(policy.usProcessorSpeed, policy.usProcessorMode, pThrottle)
                   : ThrottleOfMode(policy.usProcessorMode, pThrottle);
}

int CPolicyWriter::Apply(APWR_POLICY* pPolicy) {
    const ULONG ulFlag = pPolicy->ulModifyFlag;
    if (ulFlag == 0) return 1;
    if ((ulFlag & MODIFY_SCHEME) && !WriteSettings(*pPolicy)) return 0;
    if ((ulFlag & MODIFY_PROCESSOR_MODE) && !ApplyProcessorMode(pPolicy)) return 0;
    if ((ulFlag & MODIFY_BRIGHTNESS) && !SetBrightLevel(m_ctl, &pPolicy->usBrightnessLevel))
        return 0;
    if ((ulFlag & MODIFY_PROCESSOR_SPEED) && !ApplyProcessorSpeed(pPolicy)) return 0;
    if ((ulFlag & MODIFY_COOLING) && !m_ctl.m_Hardware.SetCoolingMethod(
                                         &m_ctl.m_HwInfo.usCoolingType, &pPolicy->usCoolingMethod))
        return 0;
    return 1;
}

BOOL CPolicyWriter::ApplyProcessorMode(APWR_POLICY* pPolicy) {
    switch (m_ctl.m_dwPlatform) {
        case PLATFORM_WINXP:
            return WriteThrottle(*pPolicy, false);
        case PLATFORM_WIN2000:
            return HandOffForMode(m_ctl, pPolicy->usProcessorMode, &pPolicy->usProcessorSpeed);
        default:
            return TRUE;
    }
}

BOOL CPolicyWriter::ApplyProcessorSpeed(APWR_POLICY* pPolicy) {
    if (m_ctl.m_dwPlatform == PLATFORM_WIN2000 && pPolicy->usProcessorMode == 2)
        return HandOffToMonitor(m_ctl, pPolicy->usProcessorSpeed);
    if (m_ctl.m_dwPlatform == PLATFORM_WINXP && m_ctl.m_HwInfo.usCpuType == 1 &&
        !WriteThrottle(*pPolicy, true))
        return FALSE;
    return m_ctl.m_Hardware.SetCPULevel(&pPolicy->usProcessorSpeed) ? TRUE : FALSE;
}
