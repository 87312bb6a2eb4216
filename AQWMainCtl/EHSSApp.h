// The processor-load monitor thread of Windows 2000: it samples the processor load through
// Loadgauge, keeps a moving average and moves the processor level between the floor and the
// profile's top level while the gate is open.
#pragma once

#include <APeculiarity.h>
#include <Loadgauge.h>
#include <afxwin.h>

#include <memory>

#include "LoadMonitor.h"

class CMainCtl;

class CEHSSApp : public CWinThread {
    DECLARE_DYNCREATE(CEHSSApp)
public:
    CEHSSApp() = default;

    // The parameters, then the counter identity and a first sample that primes the counter.
    // FALSE (the thread ends) when the hardware library gives no parameters.
    BOOL InitInstance() override;
    // Waits for the gate, samples, sleeps the interval, until the stop flag.
    int Run() override;

private:
    LONG ReadSample();

    CMainCtl* m_pCtl = nullptr;
    EHSS_PARAM m_Param = {};
    CHVPerfmon m_Perfmon;
    CHAR m_szCounter[256] = {};
    CHAR m_szInstance[256] = {};
    std::unique_ptr<CLoadMonitor> m_pMonitor;
};
