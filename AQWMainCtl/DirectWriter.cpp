#include "DirectWriter.h"

#include <ntstatus.h>

#include "MainCtl.h"
#include "PowerSettings.h"

namespace {

// Reads what is in force at `level` (no input).
template <class Record>
BOOL ReadInForce(CPowerSchemeLibrary& power, POWER_INFORMATION_LEVEL level, Record* record) {
    return power.pfnCallNtPowerInformation(level, nullptr, 0, record, sizeof(Record)) ==
           STATUS_SUCCESS;
}

// Puts the record in force at `level`; the record is input and output both.
template <class Record>
BOOL WriteInForce(CPowerSchemeLibrary& power, POWER_INFORMATION_LEVEL level, Record* record) {
    return power.pfnCallNtPowerInformation(level, record, sizeof(Record), record, sizeof(Record)) ==
           STATUS_SUCCESS;
}

}  // namespace

BOOL CDirectWriter::WriteSettings(const APWR_POLICY& policy) {
    CPowerSchemeLibrary& power = m_ctl.m_PowerScheme;
    if (!power.pfnCallNtPowerInformation) return FALSE;
    SYSTEM_POWER_POLICY ac = {}, dc = {};
    if (!ReadInForce(power, SystemPowerPolicyAc, &ac)) return FALSE;
    if (!ReadInForce(power, SystemPowerPolicyDc, &dc)) return FALSE;
    FillSystemSettings(policy, m_ctl.m_dwPlatform, &ac);
    FillSystemSettings(policy, m_ctl.m_dwPlatform, &dc);
    if (!WriteInForce(power, SystemPowerPolicyAc, &ac)) return FALSE;
    return WriteInForce(power, SystemPowerPolicyDc, &dc);
}

BOOL CDirectWriter::WriteThrottle(const APWR_POLICY& policy, bool bySpeed) {
    CPowerSchemeLibrary& power = m_ctl.m_PowerScheme;
    if (!power.pfnCallNtPowerInformation) return FALSE;
    PROCESSOR_POWER_POLICY ac = {}, dc = {};
    if (!ReadInForce(power, ProcessorPowerPolicyAc, &ac)) return FALSE;
    if (!ReadInForce(power, ProcessorPowerPolicyDc, &dc)) return FALSE;
    BYTE throttle = 0;
    if (ThrottleFor(policy, bySpeed, &throttle)) {
        ac.DynamicThrottle = throttle;
        dc.DynamicThrottle = throttle;
    }
    if (!WriteInForce(power, ProcessorPowerPolicyAc, &ac)) return FALSE;
    return WriteInForce(power, ProcessorPowerPolicyDc, &dc);
}
