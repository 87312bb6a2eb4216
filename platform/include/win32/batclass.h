// The battery class interface: the device interface class of batteries, the control
// codes and the records they carry, with their published 32-bit layouts.
#pragma once

#include <cstddef>

#include "guiddef.h"
#include "winioctl.h"
#include "wintypes.h"

// {72631E54-78A4-11D0-BCF7-00AA00B7B32A}: the battery device interface class, which
// is also the battery device setup class.
inline constexpr GUID GUID_DEVICE_BATTERY = {
    0x72631e54, 0x78a4, 0x11d0, {0xbc, 0xf7, 0x00, 0xaa, 0x00, 0xb7, 0xb3, 0x2a}};
inline constexpr GUID GUID_DEVCLASS_BATTERY = GUID_DEVICE_BATTERY;

#define IOCTL_BATTERY_QUERY_TAG \
    CTL_CODE(FILE_DEVICE_BATTERY, 0x10, METHOD_BUFFERED, FILE_READ_ACCESS)  // 0x294040
#define IOCTL_BATTERY_QUERY_INFORMATION \
    CTL_CODE(FILE_DEVICE_BATTERY, 0x11, METHOD_BUFFERED, FILE_READ_ACCESS)  // 0x294044
#define IOCTL_BATTERY_SET_INFORMATION \
    CTL_CODE(FILE_DEVICE_BATTERY, 0x12, METHOD_BUFFERED, FILE_WRITE_ACCESS)  // 0x298048
#define IOCTL_BATTERY_QUERY_STATUS \
    CTL_CODE(FILE_DEVICE_BATTERY, 0x13, METHOD_BUFFERED, FILE_READ_ACCESS)  // 0x29404C

#define BATTERY_TAG_INVALID 0
#define BATTERY_UNKNOWN_CAPACITY 0xFFFFFFFF
#define BATTERY_UNKNOWN_VOLTAGE 0xFFFFFFFF
#define BATTERY_UNKNOWN_RATE 0x80000000
#define BATTERY_UNKNOWN_TIME 0xFFFFFFFF

typedef enum {
    BatteryInformation = 0,
    BatteryGranularityInformation = 1,
    BatteryTemperature = 2,
    BatteryEstimatedTime = 3,
    BatteryDeviceName = 4,
    BatteryManufactureDate = 5,
    BatteryManufactureName = 6,
    BatteryUniqueID = 7,
    BatterySerialNumber = 8
} BATTERY_QUERY_INFORMATION_LEVEL;

typedef struct _BATTERY_QUERY_INFORMATION {
    ULONG BatteryTag;
    BATTERY_QUERY_INFORMATION_LEVEL InformationLevel;
    LONG AtRate;
} BATTERY_QUERY_INFORMATION, *PBATTERY_QUERY_INFORMATION;

// BATTERY_INFORMATION.Capabilities
#define BATTERY_SYSTEM_BATTERY 0x80000000
#define BATTERY_CAPACITY_RELATIVE 0x40000000
#define BATTERY_IS_SHORT_TERM 0x20000000
#define BATTERY_SET_CHARGE_SUPPORTED 0x00000001
#define BATTERY_SET_DISCHARGE_SUPPORTED 0x00000002

typedef struct _BATTERY_INFORMATION {
    ULONG Capabilities;
    UCHAR Technology;  // 0 primary, 1 rechargeable
    UCHAR Reserved[3];
    UCHAR Chemistry[4];  // "LION", not terminated
    ULONG DesignedCapacity;
    ULONG FullChargedCapacity;
    ULONG DefaultAlert1;
    ULONG DefaultAlert2;
    ULONG CriticalBias;
    ULONG CycleCount;
} BATTERY_INFORMATION, *PBATTERY_INFORMATION;

typedef struct _BATTERY_WAIT_STATUS {
    ULONG BatteryTag;
    ULONG Timeout;  // milliseconds; 0 answers at once, 0xFFFFFFFF waits as long as it takes
    ULONG PowerState;
    ULONG LowCapacity;
    ULONG HighCapacity;
} BATTERY_WAIT_STATUS, *PBATTERY_WAIT_STATUS;

// BATTERY_STATUS.PowerState
#define BATTERY_POWER_ON_LINE 0x00000001
#define BATTERY_DISCHARGING 0x00000002
#define BATTERY_CHARGING 0x00000004
#define BATTERY_CRITICAL 0x00000008

typedef struct _BATTERY_STATUS {
    ULONG PowerState;
    ULONG Capacity;  // mWh
    ULONG Voltage;   // mV
    LONG Rate;       // mW, negative while discharging
} BATTERY_STATUS, *PBATTERY_STATUS;

static_assert(sizeof(BATTERY_QUERY_INFORMATION) == 12, "BATTERY_QUERY_INFORMATION is 12 bytes");
static_assert(sizeof(BATTERY_INFORMATION) == 36, "BATTERY_INFORMATION is 36 bytes");
static_assert(offsetof(BATTERY_INFORMATION, Chemistry) == 8);
static_assert(offsetof(BATTERY_INFORMATION, FullChargedCapacity) == 16);
static_assert(offsetof(BATTERY_INFORMATION, CycleCount) == 32);
static_assert(sizeof(BATTERY_WAIT_STATUS) == 20, "BATTERY_WAIT_STATUS is 20 bytes");
static_assert(sizeof(BATTERY_STATUS) == 16, "BATTERY_STATUS is 16 bytes");
static_assert(offsetof(BATTERY_STATUS, Rate) == 12);
