// The scheme writer: for a user who may write power schemes (always on Windows 98). It edits
// the product's own scheme and the global policy through powrprof.dll and activates the
// scheme after each change, so the settings last across restarts.
#pragma once

#include <winnt_power.h>

#include "PolicyWriter.h"

class CSchemeWriter : public CPolicyWriter {
public:
    CSchemeWriter(CMainCtl& ctl, UINT uiSchemeID) : CPolicyWriter(ctl), m_uiSchemeID(uiSchemeID) {}

    // The process-wide buffers, kept between calls: the scheme is refreshed from the stored one
    // at every scheme write and keeps its contents when no scheme has the number.
    static GLOBAL_POWER_POLICY& GlobalBuffer();
    static POWER_POLICY& SchemeBuffer();

protected:
    BOOL WriteSettings(const APWR_POLICY& policy) override;
    BOOL WriteThrottle(const APWR_POLICY& policy, bool bySpeed) override;

private:
    UINT m_uiSchemeID;  // as WritePwrScheme left it
};
