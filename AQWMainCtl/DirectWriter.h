// The direct writer: for a user who may not write power schemes. It changes only the running
// system's current policies through CallNtPowerInformation; no scheme is stored.
#pragma once

#include "PolicyWriter.h"

class CDirectWriter : public CPolicyWriter {
public:
    explicit CDirectWriter(CMainCtl& ctl) : CPolicyWriter(ctl) {}

protected:
    BOOL WriteSettings(const APWR_POLICY& policy) override;
    BOOL WriteThrottle(const APWR_POLICY& policy, bool bySpeed) override;
};
