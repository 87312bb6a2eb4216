// The machine maker's hardware library APeculiarity.dll. The control library loads it
// by name and resolves its 15 entry points by name; each takes its values through
// pointers, returns non-zero for success, and the caller removes the arguments.
#pragma once

#include <wintypes.h>

#include <cstddef>

// The processor-load monitor's parameters, filled by GetEHSSParam: seven words.
typedef struct _EHSS_PARAM {
    WORD wEnable;          // 0 ends the monitor at once
    WORD wHighThreshold;   // a load at or above it is high
    WORD wLowThreshold;    // a load below it is low
    WORD wHighCountLimit;  // high samples in a row before the level goes up
    WORD wLowCountLimit;   // low samples in a row before it goes down
    WORD wInterval;        // between samples, in milliseconds
    WORD wWindow;          // samples in the moving average, 1 to 60
} EHSS_PARAM, *PEHSS_PARAM;

static_assert(sizeof(EHSS_PARAM) == 14, "the parameter block is seven 16-bit words");
static_assert(offsetof(EHSS_PARAM, wWindow) == 12);

// The sleep states GetEstimateHoldTime knows.
#define APEC_STATE_STANDBY 3
#define APEC_STATE_HIBERNATE 4

extern "C" {
typedef int (*PFN_GetCoolingType)(WORD* pwCoolingType);
typedef int (*PFN_GetCoolingMethod)(WORD* pwCoolingMethod);
typedef int (*PFN_SetCoolingMethod)(WORD* pwCoolingType, WORD* pwCoolingMethod);
typedef int (*PFN_CheckCPUType)(WORD* pwCpuType);
typedef int (*PFN_CheckSpeedStepMode)(DWORD* pdwMode);
typedef int (*PFN_PowerSaveExistence)(void);
typedef int (*PFN_SpeedStepExistence)(void);
typedef int (*PFN_GetBrightness)(int* pnLevel);
typedef int (*PFN_SetBrightness)(WORD* pwLevel);
typedef int (*PFN_GetCPUControlLevel)(WORD* pwMaxLevel);
typedef int (*PFN_GetCPULevel)(WORD* pwLevel);
typedef int (*PFN_SetCPULevel)(WORD* pwLevel);
typedef int (*PFN_GetEstimateHoldTime)(DWORD* pdwState, DWORD* pdwRate);
typedef int (*PFN_GetEHSSParam)(EHSS_PARAM* pParam);
typedef int (*PFN_CheckEnergyStar)(WORD* pwEnergyStar);
}

// The entry points' names, in the order the control library resolves them.
inline constexpr const char* kAPeculiarityEntries[15] = {
    "GetCoolingType",      "GetCoolingMethod",   "SetCoolingMethod",   "CheckCPUType",
    "CheckSpeedStepMode",  "PowerSaveExistence", "SpeedStepExistence", "GetBrightness",
    "SetBrightness",       "GetCPUControlLevel", "GetCPULevel",        "SetCPULevel",
    "GetEstimateHoldTime", "GetEHSSParam",       "CheckEnergyStar"};
