// One power profile as every deliverable and the store exchange it: the 80-byte
// settings block followed by four texts in the ANSI code page. Byte-packed, as
// stored: several 32-bit fields lie at odd offsets.
#pragma once

#include <wintypes.h>

#include <cstddef>

#include "AQWAction.h"

// The store keeps at most this many profiles; 0 is never a profile number.
inline constexpr unsigned AQW_MAX_PROFILES = 128;

// Text buffer sizes, terminator included.
inline constexpr size_t AQW_NAME_SIZE = 121;
inline constexpr size_t AQW_COMMENT_SIZE = 2049;
inline constexpr size_t AQW_ICON_SIZE = 264;       // "path,index"
inline constexpr size_t AQW_INTERLOCK_SIZE = 260;  // linked program's full path

#pragma pack(push, 1)
typedef struct _AQW_PROFILE_SETTING {
    USHORT usProfileID;
    ULONG ulBuiltIn;              // supplied with the installation; cannot be deleted
    ULONG ulBrightnessByBattery;  // 0: usBrightness always; else by battery band
    ULONG ulStandbyOn;
    ULONG ulHibernateOn;
    USHORT usProcessorControl;    // 0 automatic, 1 fixed level
    USHORT usProcessorLevel;      // in automatic mode the top of the range
    USHORT usCooling;             // 1 battery-optimised, 2 performance, 3 maximum performance
    USHORT usBrightness;          // 1..8
    USHORT usBrightnessBattery1;  // mains, and battery above 75 %
    USHORT usBrightnessBattery2;  // 51..75 %
    USHORT usBrightnessBattery3;  // 26..50 %
    USHORT usBrightnessBattery4;  // 0..25 %
    USHORT usMonitorOffTime;      // idle seconds; 0 never
    USHORT usHddOffTime;          // idle seconds; 0 never
    USHORT usStandbyTime;         // idle seconds, used only with ulStandbyOn
    USHORT usHibernateTime;       // idle seconds, used only with ulHibernateOn
    AQW_ACTION Action;
    ULONG ulInterlockOnBatteryOnly;  // the program link switches only on battery
} AQW_PROFILE_SETTING, *PAQW_PROFILE_SETTING;

typedef struct _AQW_PROFILE {
    AQW_PROFILE_SETTING Profile;
    CHAR Name[AQW_NAME_SIZE];
    CHAR Comment[AQW_COMMENT_SIZE];
    CHAR Icon[AQW_ICON_SIZE];
    CHAR Interlock[AQW_INTERLOCK_SIZE];
} AQW_PROFILE, *PAQW_PROFILE;
#pragma pack(pop)

static_assert(sizeof(AQW_PROFILE_SETTING) == 80);
static_assert(offsetof(AQW_PROFILE_SETTING, usProfileID) == 0);
static_assert(offsetof(AQW_PROFILE_SETTING, ulBuiltIn) == 2);
static_assert(offsetof(AQW_PROFILE_SETTING, ulBrightnessByBattery) == 6);
static_assert(offsetof(AQW_PROFILE_SETTING, ulStandbyOn) == 10);
static_assert(offsetof(AQW_PROFILE_SETTING, ulHibernateOn) == 14);
static_assert(offsetof(AQW_PROFILE_SETTING, usProcessorControl) == 18);
static_assert(offsetof(AQW_PROFILE_SETTING, usProcessorLevel) == 20);
static_assert(offsetof(AQW_PROFILE_SETTING, usCooling) == 22);
static_assert(offsetof(AQW_PROFILE_SETTING, usBrightness) == 24);
static_assert(offsetof(AQW_PROFILE_SETTING, usBrightnessBattery1) == 26);
static_assert(offsetof(AQW_PROFILE_SETTING, usBrightnessBattery2) == 28);
static_assert(offsetof(AQW_PROFILE_SETTING, usBrightnessBattery3) == 30);
static_assert(offsetof(AQW_PROFILE_SETTING, usBrightnessBattery4) == 32);
static_assert(offsetof(AQW_PROFILE_SETTING, usMonitorOffTime) == 34);
static_assert(offsetof(AQW_PROFILE_SETTING, usHddOffTime) == 36);
static_assert(offsetof(AQW_PROFILE_SETTING, usStandbyTime) == 38);
static_assert(offsetof(AQW_PROFILE_SETTING, usHibernateTime) == 40);
static_assert(offsetof(AQW_PROFILE_SETTING, Action) == 42);
static_assert(offsetof(AQW_PROFILE_SETTING, ulInterlockOnBatteryOnly) == 76);

static_assert(sizeof(AQW_PROFILE) == 2774);
static_assert(offsetof(AQW_PROFILE, Profile) == 0);
static_assert(offsetof(AQW_PROFILE, Name) == 80);
static_assert(offsetof(AQW_PROFILE, Comment) == 201);
static_assert(offsetof(AQW_PROFILE, Icon) == 2250);
static_assert(offsetof(AQW_PROFILE, Interlock) == 2514);
