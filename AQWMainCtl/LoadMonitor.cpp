#include "LoadMonitor.h"

namespace {

// One step down, never below the floor.
USHORT StepDown(USHORT usLevel, USHORT usFloor) {
    const int nLower = static_cast<int>(usLevel) - 1;
    return nLower < usFloor ? usFloor : static_cast<USHORT>(nLower);
}

ULONG WindowOf(const EHSS_PARAM& param) {
    if (param.wWindow == 0) return 1;
    return param.wWindow > CLoadMonitor::kRingSize ? CLoadMonitor::kRingSize : param.wWindow;
}

}  // namespace

CLoadMonitor::CLoadMonitor(const EHSS_PARAM& param) : m_Param(param), m_ulWindow(WindowOf(param)) {}

bool CLoadMonitor::Sample(LONG lSample, USHORT* pusCurrent, USHORT usFloor, USHORT usTop) {
    if (m_ulIndex == m_ulWindow) m_ulIndex = 0;
    if (++m_ulCount > m_ulWindow) {
        m_lSum -= m_alRing[m_ulIndex];
        m_ulCount = m_ulWindow;
    }
    m_alRing[m_ulIndex] = lSample;
    m_lSum += lSample;
    m_ulAverage = static_cast<ULONG>(m_lSum) / m_ulCount;
    CountRuns(lSample);
    const bool bApply = Decide(pusCurrent, usFloor, usTop);
    ++m_ulIndex;
    return bApply;
}

void CLoadMonitor::CountRuns(LONG lSample) {
    if (lSample >= m_Param.wHighThreshold) {
        if (m_ulHighCount <= m_Param.wHighCountLimit) ++m_ulHighCount;
        m_ulLowCount = 0;
        return;
    }
    m_ulHighCount = 0;
    if (lSample >= m_Param.wLowThreshold)
        m_ulLowCount = 0;
    else if (m_ulLowCount <= m_Param.wLowCountLimit)
        ++m_ulLowCount;
}

bool CLoadMonitor::Decide(USHORT* pusCurrent, USHORT usFloor, USHORT usTop) {
    USHORT& c = *pusCurrent;
    const bool bHighAverage = m_ulAverage >= m_Param.wHighThreshold;
    const bool bLowAverage = m_ulAverage < m_Param.wLowThreshold;
    const bool bHighRun = m_ulHighCount > m_Param.wHighCountLimit;
    const bool bLowRun = m_ulLowCount > m_Param.wLowCountLimit;
    bool bChanged = false;
    if (c == usFloor) {
        if (bHighAverage) {
            c = usTop;
            bChanged = true;
        }
        if (bHighRun) {
            c = usTop;
            ResetWindow();
            return true;
        }
        return bChanged;
    }
    if (c == usTop) {
        if (bLowAverage) {
            c = StepDown(c, usFloor);
            bChanged = true;
        }
        if (bLowRun) {
            c = StepDown(c, usFloor);
            ResetWindow();
            return true;
        }
        return bChanged;
    }
    if (bHighAverage) {
        c = usTop;
        bChanged = true;
    }
    if (bLowAverage) {
        c = StepDown(c, usFloor);
        bChanged = true;
    }
    if (bHighRun) {
        if (!bChanged) {
            c = usTop;
            bChanged = true;
        }
        ResetWindow();
    }
    if (bLowRun) {
        if (!bChanged) {
            c = StepDown(c, usFloor);
            bChanged = true;
        }
        ResetWindow();
    }
    return bChanged;
}

void CLoadMonitor::ResetWindow() {
    m_ulIndex = 0;
    m_ulCount = 0;
    m_lSum = 0;
}
