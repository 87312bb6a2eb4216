// How a policy's operating-system group (MODIFY_SCHEME) becomes Windows power settings: the
// same values for the scheme writer's global policy and scheme and for the direct writer's
// running policies, on the mains and the battery side alike. Only the fields named here are
// written; everything else keeps what was read.
#pragma once

#include <APwrPolicy.h>
#include <winnt_power.h>

// A button or lid code (0 nothing, 1 ask, 2 stand by, 3 hibernate, 4 shut down) as the
// platform takes it; false when the code leaves the setting as it was read.
bool ButtonActionOf(USHORT usCode, DWORD dwPlatform, POWER_ACTION_POLICY* pAction);

// The idle action for standby after S and hibernation after H seconds (0: never).
struct IDLE_SETTINGS {
    POWER_ACTION Action;
    ULONG ulIdleTimeout;
    ULONG ulDozeTimeout;
    ULONG ulDozeS4Timeout;  // standby to hibernation
};
IDLE_SETTINGS IdleSettingsOf(ULONG ulStandbyTimeout, ULONG ulHibernateTimeout);

// One battery alarm, from the policy's five fields.
struct ALARM_SETTINGS {
    USHORT usEnable;
    USHORT usLevel;
    USHORT usNotify;   // 0 none, 1 sound, 2 message, 3 both
    USHORT usAction;   // 0 nothing, 1 standby, 2 hibernate, 3 shut down
    USHORT usProgram;  // 0 run the alarm program
};
ALARM_SETTINGS LowAlarmOf(const APWR_POLICY& policy);
ALARM_SETTINGS CriticalAlarmOf(const APWR_POLICY& policy);
// Fills the alarm's discharge policy (DISCHARGE_POLICY_LOW or DISCHARGE_POLICY_CRITICAL);
// MinSystemState and, for action codes above 3, the Action keep what was read.
void FillAlarm(const ALARM_SETTINGS& alarm, int nIndex, DWORD dwPlatform,
               SYSTEM_POWER_LEVEL* pLevel);

// The scheme writer's buffers.
void FillSchemeSettings(const APWR_POLICY& policy, DWORD dwPlatform, GLOBAL_POWER_POLICY* pGlobal,
                        POWER_POLICY* pScheme);
// One of the direct writer's running policies (mains or battery).
void FillSystemSettings(const APWR_POLICY& policy, DWORD dwPlatform, SYSTEM_POWER_POLICY* pSystem);
