// The 18 exports. Each runs on the caller's thread, takes no lock, lets no exception out and
// does not trace: a 0 result is the caller's to report.
#include <AQWMainCtl.h>

#include "BatteryQuery.h"
#include "Brightness.h"
#include "DirectWriter.h"
#include "EHSSThread.h"
#include "HoldTime.h"
#include "MainCtl.h"
#include "PowerQueries.h"
#include "SchemeWriter.h"
#include "SystemInfo.h"

namespace {

template <class Body>
int Run(Body&& body) noexcept {
    try {
        CMainCtl* pCtl = CMainCtl::Get();
        return pCtl ? body(*pCtl) : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace

int WINAPIV SetAPwrPolicy(USHORT* pusSchemeID, APWR_POLICY* pPolicy) {
    if (!pusSchemeID || !pPolicy) return 0;
    return Run([&](CMainCtl& ctl) {
        int nAuthority = 0;
        if (!QueryUserAuthority(ctl.m_PowerScheme, ctl.m_dwPlatform, &nAuthority)) return 0;
        if (nAuthority) return CSchemeWriter(ctl, *pusSchemeID).Apply(pPolicy);
        return CDirectWriter(ctl).Apply(pPolicy);
    });
}

int WINAPIV GetAHwInfo(AQW_HW_INFO* pHwInfo) {
    if (!pHwInfo) return 0;
    return Run([&](CMainCtl& ctl) { return FillHwInfo(ctl.m_Hardware, pHwInfo); });
}

int WINAPIV GetASwInfo(AQW_SW_INFO* pSwInfo) {
    if (!pSwInfo) return 0;
    return Run([&](CMainCtl& ctl) {
        return FillSwInfo(ctl.m_Hardware, ctl.m_PowerScheme, ctl.m_dwPlatform, pSwInfo);
    });
}

int WINAPIV GetBright(int* pnLevel) {
    if (!pnLevel) return 0;
    return Run([&](CMainCtl& ctl) { return GetBrightLevel(ctl, pnLevel); });
}

int WINAPIV SetBright(USHORT* pusLevel) {
    if (!pusLevel) return 0;
    return Run([&](CMainCtl& ctl) { return SetBrightLevel(ctl, pusLevel); });
}

int WINAPIV CheckUserAuthority(int* pnAuthority) {
    if (!pnAuthority) return 0;
    return Run([&](CMainCtl& ctl) {
        return QueryUserAuthority(ctl.m_PowerScheme, ctl.m_dwPlatform, pnAuthority);
    });
}

int WINAPIV GetS3Time(int* pnMinutes) {
    if (!pnMinutes) return 0;
    return Run([&](CMainCtl& ctl) { return GetHoldTime(ctl, HOLD_STATE_STANDBY, pnMinutes); });
}

int WINAPIV GetS4Time(int* pnMinutes) {
    if (!pnMinutes) return 0;
    return Run([&](CMainCtl& ctl) { return GetHoldTime(ctl, HOLD_STATE_HIBERNATE, pnMinutes); });
}

int WINAPIV GetBatteryRemaining(SHORT* psPercent) {
    if (!psPercent) return 0;
    return Run([&](CMainCtl&) { return CBatteryQuery::Process().Remaining(psPercent); });
}

int WINAPIV SetProcessorMaxPower(USHORT* pusLevel) {
    if (!pusLevel) return 0;
    // The monitor thread is not paused for this.
    return Run([&](CMainCtl& ctl) { return ctl.m_Hardware.SetCPULevel(pusLevel) ? 1 : 0; });
}

int WINAPIV SetSpeedStepExistence(void) {
    return Run([](CMainCtl& ctl) { return ctl.m_Hardware.SpeedStepExistence(); });
}

int WINAPIV StartEHSSThread(void) {
    return Run([](CMainCtl& ctl) { return StartMonitor(ctl); });
}

int WINAPIV EndEHSSThread(void) {
    Run([](CMainCtl& ctl) {
        StopMonitor(ctl);
        return 1;
    });
    return 1;
}

int WINAPIV SetActiveScheme(USHORT* pusSchemeID) {
    if (!pusSchemeID) return 0;
    return Run([&](CMainCtl& ctl) { return ActivateScheme(ctl.m_PowerScheme, *pusSchemeID); });
}

int WINAPIV AQWExistence(void) {
    Run([](CMainCtl& ctl) {
        ctl.m_Hardware.PowerSaveExistence();
        ctl.m_Hardware.SpeedStepExistence();
        return 1;
    });
    return 1;
}

int WINAPIV CheckHibernation(int* pnEnabled) {
    if (!pnEnabled) return 0;
    return Run([&](CMainCtl& ctl) { return QueryHibernation(ctl.m_PowerScheme, pnEnabled); });
}

int WINAPIV SetHibernation(int* pnEnable) {
    if (!pnEnable) return 0;
    return Run([&](CMainCtl& ctl) {
        return ReserveHibernation(ctl.m_PowerScheme, static_cast<BYTE>(*pnEnable & 0xFF));
    });
}

int WINAPIV CheckHWS4Support(int* pnSupported) {
    if (!pnSupported) return 0;
    return Run([&](CMainCtl& ctl) { return QueryS4Support(ctl.m_PowerScheme, pnSupported); });
}
