#include "MainCtl.h"

#include "Platform.h"
#include "SystemInfo.h"

namespace {

// Made and destroyed by the entry point only, never by static destructors: the monitor
// thread may still be waiting when the process ends.
CMainCtl* g_pMainCtl = nullptr;

}  // namespace

CMainCtl* CMainCtl::Get() {
    return g_pMainCtl;
}

BOOL CMainCtl::Attach() {
    if (g_pMainCtl) return TRUE;
    auto* pMainCtl = new CMainCtl;
    if (!pMainCtl->Load()) {
        delete pMainCtl;
        return FALSE;
    }
    g_pMainCtl = pMainCtl;
    return TRUE;
}

void CMainCtl::Detach() {
    delete g_pMainCtl;
    g_pMainCtl = nullptr;
}

BOOL CMainCtl::Load() {
    m_Hardware.Load();
    if (!m_PowerScheme.Load()) return FALSE;
    m_dwPlatform = ReadPlatformCode();
    m_Hardware.PowerSaveExistence();
    m_Hardware.SpeedStepExistence();
    if (!FillHwInfo(m_Hardware, &m_HwInfo)) return FALSE;
    if (!FillSwInfo(m_Hardware, m_PowerScheme, m_dwPlatform, &m_SwInfo)) return FALSE;
    return TRUE;
}
