// The factory defaults that the store supplies. Only four fields have a meaning
// for the deliverables; the bytes between them belong to the store.
#pragma once

#include <wintypes.h>

#include <cstddef>

typedef struct _AQW_DEFAULT_INFO {
    ULONG ulDefaultStandbyOn;  // 1: usDefaultStandbyTime applies; 0: standby never
    BYTE abReserved1[4];
    USHORT usDefaultStandbyTime;  // seconds
    BYTE abReserved2[150];
    USHORT usMinAlarmLevelXP;  // lowest alarm level offered on platform code 0x100000
    USHORT usMinAlarmLevel;    // the same on every other platform
} AQW_DEFAULT_INFO, *PAQW_DEFAULT_INFO;

static_assert(sizeof(AQW_DEFAULT_INFO) == 164);
static_assert(offsetof(AQW_DEFAULT_INFO, ulDefaultStandbyOn) == 0);
static_assert(offsetof(AQW_DEFAULT_INFO, abReserved1) == 4);
static_assert(offsetof(AQW_DEFAULT_INFO, usDefaultStandbyTime) == 8);
static_assert(offsetof(AQW_DEFAULT_INFO, abReserved2) == 10);
static_assert(offsetof(AQW_DEFAULT_INFO, usMinAlarmLevelXP) == 160);
static_assert(offsetof(AQW_DEFAULT_INFO, usMinAlarmLevel) == 162);
