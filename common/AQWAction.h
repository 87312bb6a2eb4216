// What the buttons, the lid and the battery alarms do. One global block lives in
// the store; every profile carries its own copy at byte 42 of its settings block.
#pragma once

#include <wintypes.h>

#include <cstddef>

#pragma pack(push, 1)
typedef struct _AQW_ACTION {
    USHORT usLidAction;          // 0 nothing, 1 standby, 2 hibernate, 3 shut down
    USHORT usPowerButtonAction;  // 0 nothing, 1 ask, 2 standby, 3 hibernate, 4 shut down
    USHORT usSleepButtonAction;  // as usPowerButtonAction
    ULONG ulPasswordOnResume;    // 1 ask for the password on resume
    ULONG ulLowAlarmOn;
    USHORT usLowLevel;       // percent of charge
    USHORT usLowNotify;      // 0 none, 1 sound, 2 message, 3 sound and message
    USHORT usLowAction;      // 0 nothing, 1 standby, 2 hibernate, 3 shut down
    USHORT usLowRunProgram;  // 1 run the low-battery alarm program
    ULONG ulCriticalAlarmOn;
    USHORT usCriticalLevel;
    USHORT usCriticalNotify;
    USHORT usCriticalAction;
    USHORT usCriticalRunProgram;
} AQW_ACTION, *PAQW_ACTION;
#pragma pack(pop)

static_assert(sizeof(AQW_ACTION) == 34);
static_assert(offsetof(AQW_ACTION, usLidAction) == 0);
static_assert(offsetof(AQW_ACTION, usPowerButtonAction) == 2);
static_assert(offsetof(AQW_ACTION, usSleepButtonAction) == 4);
static_assert(offsetof(AQW_ACTION, ulPasswordOnResume) == 6);
static_assert(offsetof(AQW_ACTION, ulLowAlarmOn) == 10);
static_assert(offsetof(AQW_ACTION, usLowLevel) == 14);
static_assert(offsetof(AQW_ACTION, usLowNotify) == 16);
static_assert(offsetof(AQW_ACTION, usLowAction) == 18);
static_assert(offsetof(AQW_ACTION, usLowRunProgram) == 20);
static_assert(offsetof(AQW_ACTION, ulCriticalAlarmOn) == 22);
static_assert(offsetof(AQW_ACTION, usCriticalLevel) == 26);
static_assert(offsetof(AQW_ACTION, usCriticalNotify) == 28);
static_assert(offsetof(AQW_ACTION, usCriticalAction) == 30);
static_assert(offsetof(AQW_ACTION, usCriticalRunProgram) == 32);
