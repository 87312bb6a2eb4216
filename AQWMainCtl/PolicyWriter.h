// Turns one APWR_POLICY into Windows and hardware settings, group by group in a fixed order:
// operating-system settings, processor mode, brightness, processor speed, cooling. The first
// failing step ends the call with 0; nothing already done is undone. The scheme writer and
// the direct writer differ only in where the Windows settings go.
#pragma once

#include <APwrPolicy.h>

class CMainCtl;

class CPolicyWriter {
public:
    explicit CPolicyWriter(CMainCtl& ctl) : m_ctl(ctl) {}
    virtual ~CPolicyWriter() = default;

    // 1 when every group that ulModifyFlag names was applied; 1 for a flag of 0.
    int Apply(APWR_POLICY* pPolicy);

protected:
    // MODIFY_SCHEME.
    virtual BOOL WriteSettings(const APWR_POLICY& policy) = 0;
    // Windows XP's processor policies: DynamicThrottle of both sides by the mode map
    // (bySpeed false) or by the speed map.
    virtual BOOL WriteThrottle(const APWR_POLICY& policy, bool bySpeed) = 0;

    CMainCtl& m_ctl;

private:
    BOOL ApplyProcessorMode(APWR_POLICY* pPolicy);
    BOOL ApplyProcessorSpeed(APWR_POLICY* pPolicy);
};

// Sets DynamicThrottle by the map the policy selects; false when the map leaves it as read.
bool ThrottleFor(const APWR_POLICY& policy, bool bySpeed, BYTE* pThrottle);
