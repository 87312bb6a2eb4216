// The weights of the applet's performance gauge, as the store supplies them
// (CRegistry::ReadPerfRate): how much one step of each setting counts.
#pragma once

#include <wintypes.h>

#include <cstddef>

typedef struct _PERF_RATE {
    USHORT usBrightness;  // W0
    USHORT usProcessor;   // W1
    USHORT usCooling;     // W2
    USHORT usMonitorOff;  // W3
    USHORT usHddOff;      // W4
    USHORT usStandby;     // W5
    USHORT usHibernate;   // W6
    USHORT usReserved;    // not used by the gauge
} PERF_RATE, *PPERF_RATE;

static_assert(sizeof(PERF_RATE) == 16);
static_assert(offsetof(PERF_RATE, usBrightness) == 0);
static_assert(offsetof(PERF_RATE, usHibernate) == 12);
static_assert(offsetof(PERF_RATE, usReserved) == 14);
