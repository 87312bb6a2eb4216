// The settings the resident manager hands to the control library's SetAPwrPolicy,
// in the encodings that the control library takes (they differ from the profile's).
#pragma once

#include <wintypes.h>

#include <cstddef>

// Groups of APWR_POLICY to apply (ulModifyFlag).
inline constexpr ULONG MODIFY_BRIGHTNESS = 0x1;
inline constexpr ULONG MODIFY_PROCESSOR_MODE = 0x10;
inline constexpr ULONG MODIFY_PROCESSOR_SPEED = 0x100;
inline constexpr ULONG MODIFY_COOLING = 0x1000;
inline constexpr ULONG MODIFY_SCHEME = 0x10000;  // every field from ulVideoTimeout on
inline constexpr ULONG MODIFY_ALL = MODIFY_BRIGHTNESS | MODIFY_PROCESSOR_MODE |
                                    MODIFY_PROCESSOR_SPEED | MODIFY_COOLING | MODIFY_SCHEME;
static_assert(MODIFY_ALL == 0x11111);

typedef struct _APWR_POLICY {
    ULONG ulModifyFlag;  // MODIFY_* bits; 0 nothing to do
    USHORT usBrightnessLevel;
    USHORT usProcessorMode;   // 0 no control, 1 fixed level, 2 automatic
    USHORT usProcessorSpeed;  // processor level
    USHORT usCoolingMethod;   // 2 battery-optimised, 1 performance, 0 maximum performance
    ULONG ulVideoTimeout;     // idle seconds; 0 never
    ULONG ulHddTimeout;
    ULONG ulStandbyTimeout;
    ULONG ulHibernateTimeout;
    USHORT usPowerButton;     // 0 nothing, 1 ask, 2 standby, 3 hibernate, 4 shut down
    USHORT usLidClose;        // codes as usPowerButton
    USHORT usSleepButton;     // codes as usPowerButton
    USHORT usPasswordResume;  // 0 ask for the password on resume, 1 do not
    USHORT usLowAlarmEnable;
    USHORT usLowAlarmLevel;    // percent
    USHORT usLowAlarmNotify;   // 0 none, 1 sound, 2 message, 3 sound and message
    USHORT usLowAlarmAction;   // 0 nothing, 1 standby, 2 hibernate, 3 shut down
    USHORT usLowAlarmProgram;  // 0 run the alarm program, 1 do not
    USHORT usCriticalAlarmEnable;
    USHORT usCriticalAlarmLevel;
    USHORT usCriticalAlarmNotify;
    USHORT usCriticalAlarmAction;
    USHORT usCriticalAlarmProgram;
} APWR_POLICY, *PAPWR_POLICY;

static_assert(sizeof(APWR_POLICY) == 56);
static_assert(offsetof(APWR_POLICY, ulModifyFlag) == 0);
static_assert(offsetof(APWR_POLICY, usBrightnessLevel) == 4);
static_assert(offsetof(APWR_POLICY, usProcessorMode) == 6);
static_assert(offsetof(APWR_POLICY, usProcessorSpeed) == 8);
static_assert(offsetof(APWR_POLICY, usCoolingMethod) == 10);
static_assert(offsetof(APWR_POLICY, ulVideoTimeout) == 12);
static_assert(offsetof(APWR_POLICY, ulHddTimeout) == 16);
static_assert(offsetof(APWR_POLICY, ulStandbyTimeout) == 20);
static_assert(offsetof(APWR_POLICY, ulHibernateTimeout) == 24);
static_assert(offsetof(APWR_POLICY, usPowerButton) == 28);
static_assert(offsetof(APWR_POLICY, usLidClose) == 30);
static_assert(offsetof(APWR_POLICY, usSleepButton) == 32);
static_assert(offsetof(APWR_POLICY, usPasswordResume) == 34);
static_assert(offsetof(APWR_POLICY, usLowAlarmEnable) == 36);
static_assert(offsetof(APWR_POLICY, usLowAlarmLevel) == 38);
static_assert(offsetof(APWR_POLICY, usLowAlarmNotify) == 40);
static_assert(offsetof(APWR_POLICY, usLowAlarmAction) == 42);
static_assert(offsetof(APWR_POLICY, usLowAlarmProgram) == 44);
static_assert(offsetof(APWR_POLICY, usCriticalAlarmEnable) == 46);
static_assert(offsetof(APWR_POLICY, usCriticalAlarmLevel) == 48);
static_assert(offsetof(APWR_POLICY, usCriticalAlarmNotify) == 50);
static_assert(offsetof(APWR_POLICY, usCriticalAlarmAction) == 52);
static_assert(offsetof(APWR_POLICY, usCriticalAlarmProgram) == 54);
