// The power-management records of the Windows kernel interface, with their published
// 32-bit layouts (Windows keeps them in winnt.h), and the policy records of the
// power-scheme functions (powrprof.h). Sizes and the offsets the product relies on are
// checked below.
#pragma once

#include <cstddef>

#include "wintypes.h"

typedef enum _SYSTEM_POWER_STATE {
    PowerSystemUnspecified = 0,
    PowerSystemWorking = 1,
    PowerSystemSleeping1 = 2,
    PowerSystemSleeping2 = 3,
    PowerSystemSleeping3 = 4,
    PowerSystemHibernate = 5,
    PowerSystemShutdown = 6,
    PowerSystemMaximum = 7
} SYSTEM_POWER_STATE,
    *PSYSTEM_POWER_STATE;

typedef enum {
    PowerActionNone = 0,
    PowerActionReserved = 1,
    PowerActionSleep = 2,
    PowerActionHibernate = 3,
    PowerActionShutdown = 4,
    PowerActionShutdownReset = 5,
    PowerActionShutdownOff = 6,
    PowerActionWarmEject = 7
} POWER_ACTION,
    *PPOWER_ACTION;

typedef enum {
    SystemPowerPolicyAc = 0,
    SystemPowerPolicyDc = 1,
    VerifySystemPolicyAc = 2,
    VerifySystemPolicyDc = 3,
    SystemPowerCapabilities = 4,
    SystemBatteryState = 5,
    SystemPowerStateHandler = 6,
    ProcessorStateHandler = 7,
    SystemPowerPolicyCurrent = 8,
    AdministratorPowerPolicy = 9,
    SystemReserveHiberFile = 10,
    ProcessorInformation = 11,
    SystemPowerInformation = 12,
    ProcessorStateHandler2 = 13,
    LastWakeTime = 14,
    LastSleepTime = 15,
    SystemExecutionState = 16,
    SystemPowerStateNotifyHandler = 17,
    ProcessorPowerPolicyAc = 18,
    ProcessorPowerPolicyDc = 19,
    VerifyProcessorPowerPolicyAc = 20,
    VerifyProcessorPowerPolicyDc = 21,
    ProcessorPowerPolicyCurrent = 22
} POWER_INFORMATION_LEVEL;

// POWER_ACTION_POLICY.Flags
#define POWER_ACTION_QUERY_ALLOWED 0x00000001u
#define POWER_ACTION_UI_ALLOWED 0x00000002u
#define POWER_ACTION_OVERRIDE_APPS 0x00000004u
#define POWER_ACTION_LIGHTEST_FIRST 0x10000000u
#define POWER_ACTION_LOCK_CONSOLE 0x20000000u
#define POWER_ACTION_DISABLE_WAKES 0x40000000u
#define POWER_ACTION_CRITICAL 0x80000000u

// POWER_ACTION_POLICY.EventCode
#define POWER_LEVEL_USER_NOTIFY_TEXT 0x00000001u
#define POWER_LEVEL_USER_NOTIFY_SOUND 0x00000002u
#define POWER_LEVEL_USER_NOTIFY_EXEC 0x00000004u
#define POWER_USER_NOTIFY_BUTTON 0x00000008u
#define POWER_USER_NOTIFY_SHUTDOWN 0x00000010u
#define POWER_FORCE_TRIGGER_RESET 0x80000000u

// Battery alarms: DischargePolicy[] indexes.
#define NUM_DISCHARGE_POLICIES 4
#define DISCHARGE_POLICY_CRITICAL 0
#define DISCHARGE_POLICY_LOW 1

// Processor throttling (DynamicThrottle, ThrottlePolicyAc/Dc).
#define PO_THROTTLE_NONE 0
#define PO_THROTTLE_CONSTANT 1
#define PO_THROTTLE_DEGRADE 2
#define PO_THROTTLE_ADAPTIVE 3
#define PO_THROTTLE_MAXIMUM 4

// SYSTEM_POWER_POLICY.WinLogonFlags: lock the console (ask the password) on resume.
#define WINLOGON_LOCK_ON_SLEEP 0x00000001u

typedef struct {
    POWER_ACTION Action;
    DWORD Flags;
    DWORD EventCode;
} POWER_ACTION_POLICY, *PPOWER_ACTION_POLICY;

typedef struct {
    BOOLEAN Enable;
    BYTE Spare[3];
    DWORD BatteryLevel;  // percent
    POWER_ACTION_POLICY PowerPolicy;
    SYSTEM_POWER_STATE MinSystemState;
} SYSTEM_POWER_LEVEL, *PSYSTEM_POWER_LEVEL;

typedef struct _SYSTEM_POWER_POLICY {
    DWORD Revision;  // 1
    POWER_ACTION_POLICY PowerButton;
    POWER_ACTION_POLICY SleepButton;
    POWER_ACTION_POLICY LidClose;
    SYSTEM_POWER_STATE LidOpenWake;
    DWORD Reserved;
    POWER_ACTION_POLICY Idle;
    DWORD IdleTimeout;  // seconds
    BYTE IdleSensitivity;
    BOOLEAN DynamicThrottle;
    BYTE Spare2[2];
    SYSTEM_POWER_STATE MinSleep;
    SYSTEM_POWER_STATE MaxSleep;
    SYSTEM_POWER_STATE ReducedLatencySleep;
    DWORD WinLogonFlags;
    DWORD Spare3;
    DWORD DozeS4Timeout;
    DWORD BroadcastCapacityResolution;
    SYSTEM_POWER_LEVEL DischargePolicy[NUM_DISCHARGE_POLICIES];
    DWORD VideoTimeout;
    BOOLEAN VideoDimDisplay;
    DWORD VideoReserved[3];
    DWORD SpindownTimeout;
    BOOLEAN OptimizeForPower;
    BYTE FanThrottleTolerance;
    BYTE ForcedThrottle;
    BYTE MinThrottle;
    POWER_ACTION_POLICY OverThrottled;
} SYSTEM_POWER_POLICY, *PSYSTEM_POWER_POLICY;

typedef struct {
    DWORD Granularity;
    DWORD Capacity;
} BATTERY_REPORTING_SCALE, *PBATTERY_REPORTING_SCALE;

typedef struct {
    BOOLEAN PowerButtonPresent;
    BOOLEAN SleepButtonPresent;
    BOOLEAN LidPresent;
    BOOLEAN SystemS1;
    BOOLEAN SystemS2;
    BOOLEAN SystemS3;
    BOOLEAN SystemS4;
    BOOLEAN SystemS5;
    BOOLEAN HiberFilePresent;
    BOOLEAN FullWake;
    BOOLEAN VideoDimPresent;
    BOOLEAN ApmPresent;
    BOOLEAN UpsPresent;
    BOOLEAN ThermalControl;
    BOOLEAN ProcessorThrottle;
    BYTE ProcessorMinThrottle;  // percent
    BYTE ProcessorMaxThrottle;  // percent
    BOOLEAN FastSystemS4;
    BYTE spare2[3];
    BOOLEAN DiskSpinDown;
    BYTE spare3[8];
    BOOLEAN SystemBatteriesPresent;
    BOOLEAN BatteriesAreShortTerm;
    BATTERY_REPORTING_SCALE BatteryScale[3];
    SYSTEM_POWER_STATE AcOnLineWake;
    SYSTEM_POWER_STATE SoftLidWake;
    SYSTEM_POWER_STATE RtcWake;
    SYSTEM_POWER_STATE MinDeviceWakeState;
    SYSTEM_POWER_STATE DefaultLowLatencyWake;
} SYSTEM_POWER_CAPABILITIES, *PSYSTEM_POWER_CAPABILITIES;

typedef struct {
    DWORD TimeCheck;
    DWORD DemoteLimit;
    DWORD PromoteLimit;
    BYTE DemotePercent;
    BYTE PromotePercent;
    BYTE Spare[2];
    DWORD AllowDemotion : 1;
    DWORD AllowPromotion : 1;
    DWORD Reserved : 30;
} PROCESSOR_POWER_POLICY_INFO, *PPROCESSOR_POWER_POLICY_INFO;

typedef struct {
    DWORD Revision;  // 1
    BYTE DynamicThrottle;
    BYTE Spare[3];
    DWORD DisableCStates : 1;
    DWORD Reserved : 31;
    DWORD PolicyCount;
    PROCESSOR_POWER_POLICY_INFO Policy[3];
} PROCESSOR_POWER_POLICY, *PPROCESSOR_POWER_POLICY;

typedef struct {
    SYSTEM_POWER_STATE MinSleep;
    SYSTEM_POWER_STATE MaxSleep;
    DWORD MinVideoTimeout;
    DWORD MaxVideoTimeout;
    DWORD MinSpindownTimeout;
    DWORD MaxSpindownTimeout;
} ADMINISTRATOR_POWER_POLICY, *PADMINISTRATOR_POWER_POLICY;

// ---- The policy records of the power schemes (powrprof.h in Windows) ----

// The part of a scheme that each user keeps (HKCU).
typedef struct _USER_POWER_POLICY {
    ULONG Revision;  // 1
    POWER_ACTION_POLICY IdleAc;
    POWER_ACTION_POLICY IdleDc;
    ULONG IdleTimeoutAc;  // seconds
    ULONG IdleTimeoutDc;
    UCHAR IdleSensitivityAc;
    UCHAR IdleSensitivityDc;
    UCHAR ThrottlePolicyAc;
    UCHAR ThrottlePolicyDc;
    SYSTEM_POWER_STATE MaxSleepAc;
    SYSTEM_POWER_STATE MaxSleepDc;
    ULONG Reserved[2];
    ULONG VideoTimeoutAc;
    ULONG VideoTimeoutDc;
    ULONG SpindownTimeoutAc;
    ULONG SpindownTimeoutDc;
    BOOLEAN OptimizeForPowerAc;
    BOOLEAN OptimizeForPowerDc;
    UCHAR FanThrottleToleranceAc;
    UCHAR FanThrottleToleranceDc;
    UCHAR ForcedThrottleAc;
    UCHAR ForcedThrottleDc;
} USER_POWER_POLICY, *PUSER_POWER_POLICY;

// The part of a scheme that the machine keeps (HKLM).
typedef struct _MACHINE_POWER_POLICY {
    ULONG Revision;  // 1
    SYSTEM_POWER_STATE MinSleepAc;
    SYSTEM_POWER_STATE MinSleepDc;
    SYSTEM_POWER_STATE ReducedLatencySleepAc;
    SYSTEM_POWER_STATE ReducedLatencySleepDc;
    ULONG DozeTimeoutAc;
    ULONG DozeTimeoutDc;
    ULONG DozeS4TimeoutAc;  // seconds from standby to hibernation
    ULONG DozeS4TimeoutDc;
    UCHAR MinThrottleAc;
    UCHAR MinThrottleDc;
    UCHAR pad1[2];
    POWER_ACTION_POLICY OverThrottledAc;
    POWER_ACTION_POLICY OverThrottledDc;
} MACHINE_POWER_POLICY, *PMACHINE_POWER_POLICY;

typedef struct _POWER_POLICY {
    USER_POWER_POLICY user;
    MACHINE_POWER_POLICY mach;
} POWER_POLICY, *PPOWER_POLICY;

// GLOBAL_USER_POWER_POLICY.GlobalFlags
#define EnableSysTrayBatteryMeter 0x01u
#define EnableMultiBatteryDisplay 0x02u
#define EnablePasswordLogon 0x04u
#define EnableWakeOnRing 0x08u
#define EnableVideoDimDisplay 0x10u

typedef struct _GLOBAL_USER_POWER_POLICY {
    ULONG Revision;  // 1
    POWER_ACTION_POLICY PowerButtonAc;
    POWER_ACTION_POLICY PowerButtonDc;
    POWER_ACTION_POLICY SleepButtonAc;
    POWER_ACTION_POLICY SleepButtonDc;
    POWER_ACTION_POLICY LidCloseAc;
    POWER_ACTION_POLICY LidCloseDc;
    SYSTEM_POWER_LEVEL DischargePolicy[NUM_DISCHARGE_POLICIES];
    ULONG GlobalFlags;
} GLOBAL_USER_POWER_POLICY, *PGLOBAL_USER_POWER_POLICY;

typedef struct _GLOBAL_MACHINE_POWER_POLICY {
    ULONG Revision;  // 1
    SYSTEM_POWER_STATE LidOpenWakeAc;
    SYSTEM_POWER_STATE LidOpenWakeDc;
    ULONG BroadcastCapacityResolution;
} GLOBAL_MACHINE_POWER_POLICY, *PGLOBAL_MACHINE_POWER_POLICY;

typedef struct _GLOBAL_POWER_POLICY {
    GLOBAL_USER_POWER_POLICY user;
    GLOBAL_MACHINE_POWER_POLICY mach;
} GLOBAL_POWER_POLICY, *PGLOBAL_POWER_POLICY;

typedef struct _MACHINE_PROCESSOR_POWER_POLICY {
    ULONG Revision;  // 1
    PROCESSOR_POWER_POLICY ProcessorPolicyAc;
    PROCESSOR_POWER_POLICY ProcessorPolicyDc;
} MACHINE_PROCESSOR_POWER_POLICY, *PMACHINE_PROCESSOR_POWER_POLICY;

// ---- Layout checks ----
#define QW_POWER_OFFSET(type, field, at) \
    static_assert(offsetof(type, field) == (at), #type "." #field " is at " #at)

static_assert(sizeof(POWER_ACTION_POLICY) == 12);
static_assert(sizeof(SYSTEM_POWER_LEVEL) == 24);
QW_POWER_OFFSET(SYSTEM_POWER_LEVEL, BatteryLevel, 4);
QW_POWER_OFFSET(SYSTEM_POWER_LEVEL, PowerPolicy, 8);
QW_POWER_OFFSET(SYSTEM_POWER_LEVEL, MinSystemState, 20);

static_assert(sizeof(SYSTEM_POWER_POLICY) == 232);
QW_POWER_OFFSET(SYSTEM_POWER_POLICY, PowerButton, 4);
QW_POWER_OFFSET(SYSTEM_POWER_POLICY, SleepButton, 16);
QW_POWER_OFFSET(SYSTEM_POWER_POLICY, LidClose, 28);
QW_POWER_OFFSET(SYSTEM_POWER_POLICY, LidOpenWake, 40);
QW_POWER_OFFSET(SYSTEM_POWER_POLICY, Idle, 48);
QW_POWER_OFFSET(SYSTEM_POWER_POLICY, IdleTimeout, 60);
QW_POWER_OFFSET(SYSTEM_POWER_POLICY, DynamicThrottle, 65);
QW_POWER_OFFSET(SYSTEM_POWER_POLICY, MinSleep, 68);
QW_POWER_OFFSET(SYSTEM_POWER_POLICY, WinLogonFlags, 80);
QW_POWER_OFFSET(SYSTEM_POWER_POLICY, DozeS4Timeout, 88);
QW_POWER_OFFSET(SYSTEM_POWER_POLICY, DischargePolicy, 96);
QW_POWER_OFFSET(SYSTEM_POWER_POLICY, VideoTimeout, 192);
QW_POWER_OFFSET(SYSTEM_POWER_POLICY, VideoDimDisplay, 196);
QW_POWER_OFFSET(SYSTEM_POWER_POLICY, SpindownTimeout, 212);
QW_POWER_OFFSET(SYSTEM_POWER_POLICY, MinThrottle, 219);
QW_POWER_OFFSET(SYSTEM_POWER_POLICY, OverThrottled, 220);

static_assert(sizeof(SYSTEM_POWER_CAPABILITIES) == 76);
QW_POWER_OFFSET(SYSTEM_POWER_CAPABILITIES, SleepButtonPresent, 1);
QW_POWER_OFFSET(SYSTEM_POWER_CAPABILITIES, SystemS3, 5);
QW_POWER_OFFSET(SYSTEM_POWER_CAPABILITIES, SystemS4, 6);
QW_POWER_OFFSET(SYSTEM_POWER_CAPABILITIES, HiberFilePresent, 8);
QW_POWER_OFFSET(SYSTEM_POWER_CAPABILITIES, ProcessorThrottle, 14);
QW_POWER_OFFSET(SYSTEM_POWER_CAPABILITIES, ProcessorMaxThrottle, 16);
QW_POWER_OFFSET(SYSTEM_POWER_CAPABILITIES, DiskSpinDown, 21);
QW_POWER_OFFSET(SYSTEM_POWER_CAPABILITIES, SystemBatteriesPresent, 30);
QW_POWER_OFFSET(SYSTEM_POWER_CAPABILITIES, BatteryScale, 32);
QW_POWER_OFFSET(SYSTEM_POWER_CAPABILITIES, AcOnLineWake, 56);
QW_POWER_OFFSET(SYSTEM_POWER_CAPABILITIES, DefaultLowLatencyWake, 72);

static_assert(sizeof(PROCESSOR_POWER_POLICY_INFO) == 20);
static_assert(sizeof(PROCESSOR_POWER_POLICY) == 76);
QW_POWER_OFFSET(PROCESSOR_POWER_POLICY, DynamicThrottle, 4);
QW_POWER_OFFSET(PROCESSOR_POWER_POLICY, PolicyCount, 12);
QW_POWER_OFFSET(PROCESSOR_POWER_POLICY, Policy, 16);
static_assert(sizeof(ADMINISTRATOR_POWER_POLICY) == 24);

static_assert(sizeof(USER_POWER_POLICY) == 80);
QW_POWER_OFFSET(USER_POWER_POLICY, IdleAc, 4);
QW_POWER_OFFSET(USER_POWER_POLICY, IdleDc, 16);
QW_POWER_OFFSET(USER_POWER_POLICY, IdleTimeoutAc, 28);
QW_POWER_OFFSET(USER_POWER_POLICY, ThrottlePolicyAc, 38);
QW_POWER_OFFSET(USER_POWER_POLICY, MaxSleepAc, 40);
QW_POWER_OFFSET(USER_POWER_POLICY, VideoTimeoutAc, 56);
QW_POWER_OFFSET(USER_POWER_POLICY, SpindownTimeoutAc, 64);
QW_POWER_OFFSET(USER_POWER_POLICY, OptimizeForPowerAc, 72);
QW_POWER_OFFSET(USER_POWER_POLICY, ForcedThrottleDc, 77);

static_assert(sizeof(MACHINE_POWER_POLICY) == 64);
QW_POWER_OFFSET(MACHINE_POWER_POLICY, DozeTimeoutAc, 20);
QW_POWER_OFFSET(MACHINE_POWER_POLICY, DozeS4TimeoutAc, 28);
QW_POWER_OFFSET(MACHINE_POWER_POLICY, DozeS4TimeoutDc, 32);
QW_POWER_OFFSET(MACHINE_POWER_POLICY, MinThrottleAc, 36);
QW_POWER_OFFSET(MACHINE_POWER_POLICY, OverThrottledAc, 40);
QW_POWER_OFFSET(MACHINE_POWER_POLICY, OverThrottledDc, 52);

static_assert(sizeof(POWER_POLICY) == 144);
QW_POWER_OFFSET(POWER_POLICY, mach, 80);

static_assert(sizeof(GLOBAL_USER_POWER_POLICY) == 176);
QW_POWER_OFFSET(GLOBAL_USER_POWER_POLICY, PowerButtonAc, 4);
QW_POWER_OFFSET(GLOBAL_USER_POWER_POLICY, PowerButtonDc, 16);
QW_POWER_OFFSET(GLOBAL_USER_POWER_POLICY, SleepButtonAc, 28);
QW_POWER_OFFSET(GLOBAL_USER_POWER_POLICY, SleepButtonDc, 40);
QW_POWER_OFFSET(GLOBAL_USER_POWER_POLICY, LidCloseAc, 52);
QW_POWER_OFFSET(GLOBAL_USER_POWER_POLICY, LidCloseDc, 64);
QW_POWER_OFFSET(GLOBAL_USER_POWER_POLICY, DischargePolicy, 76);
QW_POWER_OFFSET(GLOBAL_USER_POWER_POLICY, GlobalFlags, 172);
static_assert(sizeof(GLOBAL_MACHINE_POWER_POLICY) == 16);
static_assert(sizeof(GLOBAL_POWER_POLICY) == 192);
QW_POWER_OFFSET(GLOBAL_POWER_POLICY, mach, 176);

static_assert(sizeof(MACHINE_PROCESSOR_POWER_POLICY) == 156);
QW_POWER_OFFSET(MACHINE_PROCESSOR_POWER_POLICY, ProcessorPolicyAc, 4);
QW_POWER_OFFSET(MACHINE_PROCESSOR_POWER_POLICY, ProcessorPolicyDc, 80);

#undef QW_POWER_OFFSET
