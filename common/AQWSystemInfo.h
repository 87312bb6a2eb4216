// What the machine can do: the hardware library's answers (AQW_HW_INFO), what the
// operating system allows (AQW_SW_INFO), and the description composed of both that
// the resident manager stores for the other deliverables (AQW_SYSTEM_INFO).
#pragma once

#include <wintypes.h>

#include <cstddef>

typedef struct _AQW_HW_INFO {
    USHORT usCpuType;           // hardware library's processor kind: 0 none, 1..3
    USHORT usCpuSpeedMaxLevel;  // number of processor levels
    USHORT usCoolingType;       // cooling methods offered (2 or 3)
    USHORT usEnergyStar;
} AQW_HW_INFO, *PAQW_HW_INFO;

typedef struct _AQW_SW_INFO {
    USHORT usCpuType;  // 0 none; 16, 17, 18 speed-step families; 256 speed-step off
    USHORT usCpuSpeedMaxLevel;
    USHORT usCpuDynamicLowRange;  // lowest level of automatic control: 0, 2 or 4
    ULONG ulSleepButtonPresent;
    ULONG ulStandbyAllowed;
    ULONG ulHibernateAllowed;
} AQW_SW_INFO, *PAQW_SW_INFO;

#pragma pack(push, 2)
typedef struct _AQW_SYSTEM_INFO {
    USHORT usCpuType;             // from AQW_SW_INFO
    USHORT usCpuSpeedMaxLevel;    // from AQW_HW_INFO
    USHORT usCpuDynamicLowRange;  // from AQW_SW_INFO
    USHORT usCoolingType;         // from AQW_HW_INFO
    USHORT usEnergyStar;          // from AQW_HW_INFO
    ULONG ulMediaCenter;          // 1 on a media-center edition
    ULONG ulSleepButtonPresent;   // from AQW_SW_INFO
    ULONG ulStandbyAllowed;       // from AQW_SW_INFO
    ULONG ulHibernateAllowed;     // from AQW_SW_INFO
} AQW_SYSTEM_INFO, *PAQW_SYSTEM_INFO;
#pragma pack(pop)

static_assert(sizeof(AQW_HW_INFO) == 8);
static_assert(offsetof(AQW_HW_INFO, usCpuType) == 0);
static_assert(offsetof(AQW_HW_INFO, usCpuSpeedMaxLevel) == 2);
static_assert(offsetof(AQW_HW_INFO, usCoolingType) == 4);
static_assert(offsetof(AQW_HW_INFO, usEnergyStar) == 6);

static_assert(sizeof(AQW_SW_INFO) == 20);
static_assert(offsetof(AQW_SW_INFO, usCpuType) == 0);
static_assert(offsetof(AQW_SW_INFO, usCpuSpeedMaxLevel) == 2);
static_assert(offsetof(AQW_SW_INFO, usCpuDynamicLowRange) == 4);
static_assert(offsetof(AQW_SW_INFO, ulSleepButtonPresent) == 8);
static_assert(offsetof(AQW_SW_INFO, ulStandbyAllowed) == 12);
static_assert(offsetof(AQW_SW_INFO, ulHibernateAllowed) == 16);

static_assert(sizeof(AQW_SYSTEM_INFO) == 26);
static_assert(offsetof(AQW_SYSTEM_INFO, usCpuType) == 0);
static_assert(offsetof(AQW_SYSTEM_INFO, usCpuSpeedMaxLevel) == 2);
static_assert(offsetof(AQW_SYSTEM_INFO, usCpuDynamicLowRange) == 4);
static_assert(offsetof(AQW_SYSTEM_INFO, usCoolingType) == 6);
static_assert(offsetof(AQW_SYSTEM_INFO, usEnergyStar) == 8);
static_assert(offsetof(AQW_SYSTEM_INFO, ulMediaCenter) == 10);
static_assert(offsetof(AQW_SYSTEM_INFO, ulSleepButtonPresent) == 14);
static_assert(offsetof(AQW_SYSTEM_INFO, ulStandbyAllowed) == 18);
static_assert(offsetof(AQW_SYSTEM_INFO, ulHibernateAllowed) == 22);
