// The machine maker's performance-counter library Loadgauge.dll, which the control
// library links against: performance objects, their counters and instances, and a
// counter's value, in the manner of the system's performance data helper.
#pragma once

#include <wintypes.h>

#define LOADGAUGE_API __attribute__((visibility("default")))

// The value record of GetDataEx: 8 bytes, the sample in the second field.
typedef struct _HV_COUNTER_VALUE {
    DWORD CStatus;  // HV_CSTATUS_*
    LONG lValue;
} HV_COUNTER_VALUE, *PHV_COUNTER_VALUE;

static_assert(sizeof(HV_COUNTER_VALUE) == 8, "the value record is 8 bytes");

// CStatus: a value from two readings, or the first reading of a rate, which has none yet.
#define HV_CSTATUS_VALID_DATA 0x00000000
#define HV_CSTATUS_NEW_DATA 0x00000001

// GetDataEx's format: the value as a 32-bit integer (the only one kept).
#define HV_FMT_LONG 0x00000100

// The counter types EnumCounter reports, as Windows numbers them.
#ifndef PERF_100NSEC_TIMER
#define PERF_100NSEC_TIMER 0x20510500      // a share of the time, counted up
#define PERF_100NSEC_TIMER_INV 0x21510500  // the same, from the idle time counted up
#endif

// Detail levels of ObjectOpen and Open: objects and counters up to the level are listed.
#define HV_DETAIL_NOVICE 1
#define HV_DETAIL_ALL 9

// The performance objects of a machine ("Processor", "Memory", ...).
class LOADGAUGE_API CHVPerfObject {
public:
    CHVPerfObject();
    ~CHVPerfObject();
    CHVPerfObject(const CHVPerfObject&) = delete;
    CHVPerfObject& operator=(const CHVPerfObject&) = delete;

    // Opens the objects of a machine (null or "": this one) at a detail level.
    BOOL ObjectOpen(LPCSTR lpszMachineName, DWORD dwDetailLevel);
    BOOL EnumObjectReset();
    // The next object's name into a buffer of at least 256 characters; FALSE at the end.
    BOOL EnumObject(LPSTR lpszObjectName);
    BOOL ObjectClose();

private:
    struct State;
    State* m_pState;
};

// One performance object: its counters, its instances and their values.
class LOADGAUGE_API CHVPerfmon {
public:
    CHVPerfmon();
    ~CHVPerfmon();
    CHVPerfmon(const CHVPerfmon&) = delete;
    CHVPerfmon& operator=(const CHVPerfmon&) = delete;

    BOOL Open(LPCSTR lpszMachineName, DWORD dwDetailLevel, LPCSTR lpszObjectName);
    BOOL Close();
    BOOL EnumCounterReset();
    // The next counter's name (buffer of at least 256 characters) and its counter type.
    BOOL EnumCounter(LPSTR lpszCounterName, LPDWORD lpdwCounterType);
    BOOL EnumInstanceReset();
    BOOL EnumInstance(LPSTR lpszInstanceName);
    // A counter's value now. A rate counter needs two readings: the first of an
    // instance's counter gives HV_CSTATUS_NEW_DATA and 0.
    BOOL GetDataEx(LPCSTR lpszInstanceName, LPCSTR lpszCounterName, DWORD dwFormat,
                   PHV_COUNTER_VALUE pValue);

private:
    struct State;
    State* m_pState;
};
