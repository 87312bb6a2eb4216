#include "PowerSettings.h"

#include "Platform.h"

namespace {

constexpr DWORD kQueryAndUi = POWER_ACTION_QUERY_ALLOWED | POWER_ACTION_UI_ALLOWED;  // 3

POWER_ACTION_POLICY Action(POWER_ACTION action, DWORD eventCode) {
    return {action, kQueryAndUi, eventCode};
}

// Each button and the lid, mains and battery alike: the power button, then the sleep button,
// then the lid.
template <class Apply>
void ForEachButton(const APWR_POLICY& policy, DWORD dwPlatform, Apply apply) {
    const USHORT codes[3] = {policy.usPowerButton, policy.usSleepButton, policy.usLidClose};
    for (int i = 0; i < 3; ++i) {
        POWER_ACTION_POLICY action;
        if (ButtonActionOf(codes[i], dwPlatform, &action)) apply(i, action);
    }
}

}  // namespace

bool ButtonActionOf(USHORT usCode, DWORD dwPlatform, POWER_ACTION_POLICY* pAction) {
    const bool xp = dwPlatform == PLATFORM_WINXP;
    switch (usCode) {
        case 0:
            *pAction = Action(PowerActionNone,
                              xp ? POWER_FORCE_TRIGGER_RESET : POWER_USER_NOTIFY_SHUTDOWN);
            return true;
        case 1:
            // Only Windows XP can ask the user what to do.
            if (!xp) return false;
            *pAction = Action(PowerActionNone, POWER_USER_NOTIFY_BUTTON);
            return true;
        case 2:
            *pAction = Action(PowerActionSleep, 0);
            return true;
        case 3:
            *pAction = Action(PowerActionHibernate, 0);
            return true;
        case 4:
            // Windows XP shuts down through its own dialog.
            *pAction =
                Action(xp ? PowerActionNone : PowerActionShutdownOff, POWER_USER_NOTIFY_SHUTDOWN);
            return true;
        default:
            return false;
    }
}

IDLE_SETTINGS IdleSettingsOf(ULONG ulStandbyTimeout, ULONG ulHibernateTimeout) {
    const ULONG s = ulStandbyTimeout, h = ulHibernateTimeout;
    if (s == 0 && h == 0) return {PowerActionNone, 0, 0, 0};
    if (h == 0) return {PowerActionSleep, s, 0, 0};
    if (s == 0) return {PowerActionHibernate, h, 0, 0};
    // Stand by first, hibernate H seconds after the last activity.
    return {PowerActionSleep, s, 0, h - s};
}

ALARM_SETTINGS LowAlarmOf(const APWR_POLICY& p) {
    return {p.usLowAlarmEnable, p.usLowAlarmLevel, p.usLowAlarmNotify, p.usLowAlarmAction,
            p.usLowAlarmProgram};
}

ALARM_SETTINGS CriticalAlarmOf(const APWR_POLICY& p) {
    return {p.usCriticalAlarmEnable, p.usCriticalAlarmLevel, p.usCriticalAlarmNotify,
            p.usCriticalAlarmAction, p.usCriticalAlarmProgram};
}

void FillAlarm(const ALARM_SETTINGS& alarm, int nIndex, DWORD dwPlatform,
               SYSTEM_POWER_LEVEL* pLevel) {
    pLevel->Enable = static_cast<BOOLEAN>(alarm.usEnable & 0xFF);
    pLevel->BatteryLevel = alarm.usLevel;
    // The alarm's index in the upper half tells the battery meter which alarm it was.
    DWORD eventCode = static_cast<DWORD>(nIndex) << 16;
    switch (alarm.usNotify) {
        case 1:
            eventCode |= POWER_LEVEL_USER_NOTIFY_SOUND;
            break;
        case 2:
            eventCode |= POWER_LEVEL_USER_NOTIFY_TEXT;
            break;
        case 3:
            eventCode |= POWER_LEVEL_USER_NOTIFY_SOUND | POWER_LEVEL_USER_NOTIFY_TEXT;
            break;
        default:
            break;
    }
    switch (alarm.usAction) {
        case 0:
            pLevel->PowerPolicy.Action = PowerActionNone;
            break;
        case 1:
            pLevel->PowerPolicy.Action = PowerActionSleep;
            break;
        case 2:
            pLevel->PowerPolicy.Action = PowerActionHibernate;
            break;
        case 3:
            pLevel->PowerPolicy.Action =
                dwPlatform == PLATFORM_WINXP ? PowerActionNone : PowerActionShutdownOff;
            eventCode |= POWER_USER_NOTIFY_SHUTDOWN;
            break;
        default:
            break;
    }
    pLevel->PowerPolicy.Flags =
        nIndex == DISCHARGE_POLICY_LOW ? kQueryAndUi : kQueryAndUi | POWER_ACTION_OVERRIDE_APPS;
    if (alarm.usProgram == 0) eventCode |= POWER_LEVEL_USER_NOTIFY_EXEC;
    pLevel->PowerPolicy.EventCode = eventCode;
}

void FillSchemeSettings(const APWR_POLICY& policy, DWORD dwPlatform, GLOBAL_POWER_POLICY* pGlobal,
                        POWER_POLICY* pScheme) {
    USER_POWER_POLICY& user = pScheme->user;
    MACHINE_POWER_POLICY& mach = pScheme->mach;
    GLOBAL_USER_POWER_POLICY& global = pGlobal->user;

    user.VideoTimeoutAc = user.VideoTimeoutDc = policy.ulVideoTimeout;
    user.SpindownTimeoutAc = user.SpindownTimeoutDc = policy.ulHddTimeout;

    ForEachButton(policy, dwPlatform, [&](int button, const POWER_ACTION_POLICY& action) {
        POWER_ACTION_POLICY* sides[3][2] = {{&global.PowerButtonAc, &global.PowerButtonDc},
                                            {&global.SleepButtonAc, &global.SleepButtonDc},
                                            {&global.LidCloseAc, &global.LidCloseDc}};
        *sides[button][0] = *sides[button][1] = action;
    });

    if (policy.usPasswordResume == 0)
        global.GlobalFlags |= EnablePasswordLogon;
    else
        global.GlobalFlags &= ~EnablePasswordLogon;

    const IDLE_SETTINGS idle = IdleSettingsOf(policy.ulStandbyTimeout, policy.ulHibernateTimeout);
    user.IdleAc = user.IdleDc = Action(idle.Action, 0);
    user.IdleTimeoutAc = user.IdleTimeoutDc = idle.ulIdleTimeout;
    mach.DozeTimeoutAc = mach.DozeTimeoutDc = idle.ulDozeTimeout;
    mach.DozeS4TimeoutAc = mach.DozeS4TimeoutDc = idle.ulDozeS4Timeout;

    FillAlarm(LowAlarmOf(policy), DISCHARGE_POLICY_LOW, dwPlatform,
              &global.DischargePolicy[DISCHARGE_POLICY_LOW]);
    FillAlarm(CriticalAlarmOf(policy), DISCHARGE_POLICY_CRITICAL, dwPlatform,
              &global.DischargePolicy[DISCHARGE_POLICY_CRITICAL]);
}

void FillSystemSettings(const APWR_POLICY& policy, DWORD dwPlatform, SYSTEM_POWER_POLICY* pSystem) {
    pSystem->VideoTimeout = policy.ulVideoTimeout;
    pSystem->SpindownTimeout = policy.ulHddTimeout;

    ForEachButton(policy, dwPlatform, [&](int button, const POWER_ACTION_POLICY& action) {
        POWER_ACTION_POLICY* targets[3] = {&pSystem->PowerButton, &pSystem->SleepButton,
                                           &pSystem->LidClose};
        *targets[button] = action;
    });

    pSystem->WinLogonFlags = policy.usPasswordResume == 0 ? WINLOGON_LOCK_ON_SLEEP : 0;

    // The running policy has no doze time-out of its own.
    const IDLE_SETTINGS idle = IdleSettingsOf(policy.ulStandbyTimeout, policy.ulHibernateTimeout);
    pSystem->Idle = Action(idle.Action, 0);
    pSystem->IdleTimeout = idle.ulIdleTimeout;
    pSystem->DozeS4Timeout = idle.ulDozeS4Timeout;

    FillAlarm(LowAlarmOf(policy), DISCHARGE_POLICY_LOW, dwPlatform,
              &pSystem->DischargePolicy[DISCHARGE_POLICY_LOW]);
    FillAlarm(CriticalAlarmOf(policy), DISCHARGE_POLICY_CRITICAL, dwPlatform,
              &pSystem->DischargePolicy[DISCHARGE_POLICY_CRITICAL]);
}
