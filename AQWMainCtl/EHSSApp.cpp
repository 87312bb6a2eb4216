#include "EHSSApp.h"

#include <synchapi.h>

#include "MainCtl.h"

IMPLEMENT_DYNCREATE(CEHSSApp, CWinThread)

namespace {

// Loadgauge's detail level for the objects and counters of the processor, and the format of
// a sample as a 32-bit integer.
constexpr DWORD kDetail = 9;
constexpr DWORD kFormat = 256;

}  // namespace

BOOL CEHSSApp::InitInstance() {
    m_pCtl = CMainCtl::Get();
    if (!m_pCtl || !m_pCtl->m_Hardware.GetEHSSParam(&m_Param)) return FALSE;
    m_pMonitor = std::make_unique<CLoadMonitor>(m_Param);

    // Loadgauge's results are not checked: a counter that does not answer reads as 0.
    CHVPerfObject objects;
    CHAR szObject[256] = {};
    objects.ObjectOpen(nullptr, kDetail);
    objects.EnumObjectReset();
    objects.EnumObject(szObject);
    objects.ObjectClose();

    DWORD dwType = 0;
    m_Perfmon.Open(nullptr, kDetail, "Processor");
    m_Perfmon.EnumCounterReset();
    m_Perfmon.EnumCounter(m_szCounter, &dwType);
    m_Perfmon.EnumInstanceReset();
    m_Perfmon.EnumInstance(m_szInstance);
    ReadSample();
    return TRUE;
}

LONG CEHSSApp::ReadSample() {
    HV_COUNTER_VALUE value = {};
    m_Perfmon.GetDataEx(m_szInstance, m_szCounter, kFormat, &value);
    return value.lValue;
}

int CEHSSApp::Run() {
    CEHSSState& ehss = m_pCtl->m_EHSS;
    if (m_Param.wEnable == 0) return ExitInstance();
    for (;;) {
        if (WaitForSingleObject(ehss.hGate, INFINITE) == WAIT_OBJECT_0) {
            USHORT usCurrent = ehss.usCurrentLevel;
            const bool bApply = m_pMonitor->Sample(ReadSample(), &usCurrent,
                                                   CEHSSState::kFloorLevel, ehss.usTopLevel);
            ehss.usCurrentLevel = usCurrent;
            if (bApply && !m_pCtl->m_Hardware.SetCPULevel(&usCurrent)) break;
            Sleep(m_Param.wInterval);
        }
        if (ehss.lStop == 1) break;
    }
    return ExitInstance();
}
