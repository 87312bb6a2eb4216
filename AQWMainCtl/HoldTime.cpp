#include "HoldTime.h"

#include "BatteryQuery.h"
#include "MainCtl.h"

int HoldTimeMinutes(float fCharge, ULONG ulRate) {
    if (ulRate == 0) return -1;
    return static_cast<int>(fCharge * 1000 / static_cast<float>(ulRate)) * 60;
}

int GetHoldTime(CMainCtl& ctl, ULONG ulState, int* pnMinutes) {
    float fCharge = 0;
    if (!CBatteryQuery::Process().Charge(&fCharge)) return 0;
    ULONG ulRate = 0;
    if (!ctl.m_Hardware.GetEstimateHoldTime(&ulState, &ulRate)) return 0;
    *pnMinutes = HoldTimeMinutes(fCharge, ulRate);
    return 1;
}
