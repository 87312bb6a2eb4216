// The monitor thread's arithmetic: a moving window of processor-load samples with its
// running sum, the high and low run counters, and the decision that moves the current level
// between the floor and the top.
#pragma once

#include <APeculiarity.h>
#include <wintypes.h>

class CLoadMonitor {
public:
    static constexpr ULONG kRingSize = 60;

    // A window length of 0 is taken as 1 and one above 60 as 60: the ring has 60 places and
    // the average divides by the number of samples.
    explicit CLoadMonitor(const EHSS_PARAM& param);

    // Takes one sample and decides. True when *pusCurrent is to be applied (SetCPULevel),
    // which it may be without having changed.
    bool Sample(LONG lSample, USHORT* pusCurrent, USHORT usFloor, USHORT usTop);

    ULONG Average() const { return m_ulAverage; }
    ULONG Count() const { return m_ulCount; }
    ULONG HighCount() const { return m_ulHighCount; }
    ULONG LowCount() const { return m_ulLowCount; }
    ULONG WindowLength() const { return m_ulWindow; }

private:
    void CountRuns(LONG lSample);
    bool Decide(USHORT* pusCurrent, USHORT usFloor, USHORT usTop);
    void ResetWindow();

    EHSS_PARAM m_Param;
    ULONG m_ulWindow;
    LONG m_alRing[kRingSize] = {};
    ULONG m_ulIndex = 0;
    ULONG m_ulCount = 0;  // samples in the window
    LONG m_lSum = 0;
    ULONG m_ulAverage = 0;
    ULONG m_ulHighCount = 0;  // consecutive samples at or above the high threshold
    ULONG m_ulLowCount = 0;   // consecutive samples below the low threshold
};
