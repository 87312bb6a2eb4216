#include "SchemeWriter.h"

#include "MainCtl.h"
#include "PowerSettings.h"

namespace {

GLOBAL_POWER_POLICY g_GlobalBuffer;
POWER_POLICY g_SchemeBuffer;

// Copies the scheme whose number is lParam into the buffer and stops there.
BOOLEAN CALLBACK CopyScheme(UINT uiIndex, DWORD, LPWSTR, DWORD, LPWSTR, PPOWER_POLICY pp,
                            LPARAM lParam) {
    if (uiIndex != static_cast<UINT>(lParam)) return TRUE;
    g_SchemeBuffer = *pp;
    return FALSE;
}

}  // namespace

GLOBAL_POWER_POLICY& CSchemeWriter::GlobalBuffer() {
    return g_GlobalBuffer;
}

POWER_POLICY& CSchemeWriter::SchemeBuffer() {
    return g_SchemeBuffer;
}

BOOL CSchemeWriter::WriteSettings(const APWR_POLICY& policy) {
    CPowerSchemeLibrary& power = m_ctl.m_PowerScheme;
    if (!power.pfnEnumPwrSchemes) return FALSE;
    // A missing scheme is written with what the buffer held: the enumeration is not checked.
    power.pfnEnumPwrSchemes(&CopyScheme, m_uiSchemeID);
    if (!power.pfnReadGlobalPwrPolicy || !power.pfnReadGlobalPwrPolicy(&g_GlobalBuffer))
        return FALSE;
    FillSchemeSettings(policy, m_ctl.m_dwPlatform, &g_GlobalBuffer, &g_SchemeBuffer);
    UINT uiID = m_uiSchemeID;
    if (!power.pfnWritePwrScheme ||
        !power.pfnWritePwrScheme(&uiID, nullptr, nullptr, &g_SchemeBuffer))
        return FALSE;
    m_uiSchemeID = uiID;
    if (!power.pfnWriteGlobalPwrPolicy || !power.pfnWriteGlobalPwrPolicy(&g_GlobalBuffer))
        return FALSE;
    return power.pfnSetActivePwrScheme &&
           power.pfnSetActivePwrScheme(m_uiSchemeID, nullptr, nullptr);
}

BOOL CSchemeWriter::WriteThrottle(const APWR_POLICY& policy, bool bySpeed) {
    CPowerSchemeLibrary& power = m_ctl.m_PowerScheme;
    if (!power.pfnReadProcessorPwrScheme || !power.pfnWriteProcessorPwrScheme ||
        !power.pfnSetActivePwrScheme)
        return FALSE;
    MACHINE_PROCESSOR_POWER_POLICY processor = {};
    if (!power.pfnReadProcessorPwrScheme(m_uiSchemeID, &processor)) return FALSE;
    BYTE throttle = 0;
    if (ThrottleFor(policy, bySpeed, &throttle)) {
        processor.ProcessorPolicyAc.DynamicThrottle = throttle;
        processor.ProcessorPolicyDc.DynamicThrottle = throttle;
    }
    if (!power.pfnWriteProcessorPwrScheme(m_uiSchemeID, &processor)) return FALSE;
    return power.pfnSetActivePwrScheme(m_uiSchemeID, nullptr, nullptr);
}
