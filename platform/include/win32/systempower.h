// GetSystemPowerStatus: the power source and the batteries' charge as the system
// sums them up (winbase.h on Windows).
#pragma once

#include "wintypes.h"

// ACLineStatus
#define AC_LINE_OFFLINE 0x00
#define AC_LINE_ONLINE 0x01
#define AC_LINE_BACKUP_POWER 0x02
#define AC_LINE_UNKNOWN 0xFF

// BatteryFlag
#define BATTERY_FLAG_HIGH 0x01      // more than 66 %
#define BATTERY_FLAG_LOW 0x02       // less than 33 %
#define BATTERY_FLAG_CRITICAL 0x04  // less than 5 %
#define BATTERY_FLAG_CHARGING 0x08
#define BATTERY_FLAG_NO_BATTERY 0x80
#define BATTERY_FLAG_UNKNOWN 0xFF

#define BATTERY_PERCENTAGE_UNKNOWN 0xFF
#define BATTERY_LIFE_UNKNOWN 0xFFFFFFFF

typedef struct _SYSTEM_POWER_STATUS {
    BYTE ACLineStatus;
    BYTE BatteryFlag;
    BYTE BatteryLifePercent;
    BYTE Reserved1;
    DWORD BatteryLifeTime;      // seconds left, or BATTERY_LIFE_UNKNOWN
    DWORD BatteryFullLifeTime;  // seconds on a full charge, or BATTERY_LIFE_UNKNOWN
} SYSTEM_POWER_STATUS, *LPSYSTEM_POWER_STATUS;

static_assert(sizeof(SYSTEM_POWER_STATUS) == 12, "SYSTEM_POWER_STATUS is 12 bytes");

WINBASEAPI BOOL WINAPI GetSystemPowerStatus(LPSYSTEM_POWER_STATUS lpSystemPowerStatus);
