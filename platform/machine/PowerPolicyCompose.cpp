#include "machine/PowerPolicyCompose.h"

#include <algorithm>
#include <iterator>

namespace qw::power {

SYSTEM_POWER_POLICY ComposeSystemPolicy(const GLOBAL_POWER_POLICY& g, const POWER_POLICY& p,
                                        Side side) {
    const bool ac = side == Side::kAc;
    const GLOBAL_USER_POWER_POLICY& gu = g.user;
    const USER_POWER_POLICY& u = p.user;
    const MACHINE_POWER_POLICY& m = p.mach;
    SYSTEM_POWER_POLICY s{};
    s.Revision = 1;
    s.PowerButton = ac ? gu.PowerButtonAc : gu.PowerButtonDc;
    s.SleepButton = ac ? gu.SleepButtonAc : gu.SleepButtonDc;
    s.LidClose = ac ? gu.LidCloseAc : gu.LidCloseDc;
    s.LidOpenWake = ac ? g.mach.LidOpenWakeAc : g.mach.LidOpenWakeDc;
    s.Idle = ac ? u.IdleAc : u.IdleDc;
    s.IdleTimeout = ac ? u.IdleTimeoutAc : u.IdleTimeoutDc;
    s.IdleSensitivity = ac ? u.IdleSensitivityAc : u.IdleSensitivityDc;
    s.DynamicThrottle = ac ? u.ThrottlePolicyAc : u.ThrottlePolicyDc;
    s.MinSleep = ac ? m.MinSleepAc : m.MinSleepDc;
    s.MaxSleep = ac ? u.MaxSleepAc : u.MaxSleepDc;
    s.ReducedLatencySleep = ac ? m.ReducedLatencySleepAc : m.ReducedLatencySleepDc;
    s.WinLogonFlags = (gu.GlobalFlags & EnablePasswordLogon) ? WINLOGON_LOCK_ON_SLEEP : 0;
    s.DozeS4Timeout = ac ? m.DozeS4TimeoutAc : m.DozeS4TimeoutDc;
    s.BroadcastCapacityResolution = g.mach.BroadcastCapacityResolution;
    std::copy(std::begin(gu.DischargePolicy), std::end(gu.DischargePolicy), s.DischargePolicy);
    s.VideoTimeout = ac ? u.VideoTimeoutAc : u.VideoTimeoutDc;
    // Windows dims the display on batteries only.
    s.VideoDimDisplay = !ac && (gu.GlobalFlags & EnableVideoDimDisplay) != 0;
    s.SpindownTimeout = ac ? u.SpindownTimeoutAc : u.SpindownTimeoutDc;
    s.OptimizeForPower = ac ? u.OptimizeForPowerAc : u.OptimizeForPowerDc;
    s.FanThrottleTolerance = ac ? u.FanThrottleToleranceAc : u.FanThrottleToleranceDc;
    s.ForcedThrottle = ac ? u.ForcedThrottleAc : u.ForcedThrottleDc;
    s.MinThrottle = ac ? m.MinThrottleAc : m.MinThrottleDc;
    s.OverThrottled = ac ? m.OverThrottledAc : m.OverThrottledDc;
    return s;
}

namespace {

void OverlaySide(const SYSTEM_POWER_POLICY& s, Side side, GLOBAL_POWER_POLICY* g, POWER_POLICY* p) {
    const bool ac = side == Side::kAc;
    GLOBAL_USER_POWER_POLICY& gu = g->user;
    USER_POWER_POLICY& u = p->user;
    MACHINE_POWER_POLICY& m = p->mach;
    (ac ? gu.PowerButtonAc : gu.PowerButtonDc) = s.PowerButton;
    (ac ? gu.SleepButtonAc : gu.SleepButtonDc) = s.SleepButton;
    (ac ? gu.LidCloseAc : gu.LidCloseDc) = s.LidClose;
    (ac ? g->mach.LidOpenWakeAc : g->mach.LidOpenWakeDc) = s.LidOpenWake;
    (ac ? u.IdleAc : u.IdleDc) = s.Idle;
    (ac ? u.IdleTimeoutAc : u.IdleTimeoutDc) = s.IdleTimeout;
    (ac ? u.IdleSensitivityAc : u.IdleSensitivityDc) = s.IdleSensitivity;
    (ac ? u.ThrottlePolicyAc : u.ThrottlePolicyDc) = s.DynamicThrottle;
    (ac ? m.MinSleepAc : m.MinSleepDc) = s.MinSleep;
    (ac ? u.MaxSleepAc : u.MaxSleepDc) = s.MaxSleep;
    (ac ? m.ReducedLatencySleepAc : m.ReducedLatencySleepDc) = s.ReducedLatencySleep;
    (ac ? m.DozeS4TimeoutAc : m.DozeS4TimeoutDc) = s.DozeS4Timeout;
    (ac ? u.VideoTimeoutAc : u.VideoTimeoutDc) = s.VideoTimeout;
    (ac ? u.SpindownTimeoutAc : u.SpindownTimeoutDc) = s.SpindownTimeout;
    (ac ? u.OptimizeForPowerAc : u.OptimizeForPowerDc) = s.OptimizeForPower;
    (ac ? u.FanThrottleToleranceAc : u.FanThrottleToleranceDc) = s.FanThrottleTolerance;
    (ac ? u.ForcedThrottleAc : u.ForcedThrottleDc) = s.ForcedThrottle;
    (ac ? m.MinThrottleAc : m.MinThrottleDc) = s.MinThrottle;
    (ac ? m.OverThrottledAc : m.OverThrottledDc) = s.OverThrottled;
}

void SetFlag(ULONG* flags, ULONG flag, bool on) {
    *flags = on ? (*flags | flag) : (*flags & ~flag);
}

}  // namespace

void OverlaySystemPolicies(const SYSTEM_POWER_POLICY& ac, const SYSTEM_POWER_POLICY& dc,
                           GLOBAL_POWER_POLICY* g, POWER_POLICY* p) {
    OverlaySide(ac, Side::kAc, g, p);
    OverlaySide(dc, Side::kDc, g, p);
    std::copy(std::begin(dc.DischargePolicy), std::end(dc.DischargePolicy),
              g->user.DischargePolicy);
    g->mach.BroadcastCapacityResolution = dc.BroadcastCapacityResolution;
    SetFlag(&g->user.GlobalFlags, EnablePasswordLogon,
            (dc.WinLogonFlags & WINLOGON_LOCK_ON_SLEEP) != 0);
    SetFlag(&g->user.GlobalFlags, EnableVideoDimDisplay, dc.VideoDimDisplay != 0);
}

}  // namespace qw::power
