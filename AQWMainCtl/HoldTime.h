// The estimated hold time in standby or hibernation, from the batteries' charge and the
// hardware library's rate for that state.
#pragma once

#include <wintypes.h>

class CMainCtl;

inline constexpr ULONG HOLD_STATE_STANDBY = 3;
inline constexpr ULONG HOLD_STATE_HIBERNATE = 4;

// Minutes: the whole hours that fCharge (ampere-hours) lasts at ulRate, times 60; -1 when
// the rate is 0 (unknown).
int HoldTimeMinutes(float fCharge, ULONG ulRate);

// GetS3Time (state 3) and GetS4Time (state 4).
int GetHoldTime(CMainCtl& ctl, ULONG ulState, int* pnMinutes);
