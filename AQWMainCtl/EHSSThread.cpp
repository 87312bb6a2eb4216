#include "EHSSThread.h"

#include <synchapi.h>

#include "EHSSApp.h"
#include "MainCtl.h"

int StartMonitor(CMainCtl& ctl) {
    CEHSSState& ehss = ctl.m_EHSS;
    if (!ehss.hGate) ehss.hGate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!ehss.hGate) return 0;
    if (ehss.pThread && WaitForSingleObject(ehss.pThread->m_hThread, 0) == WAIT_TIMEOUT) return 1;
    // A thread that has ended is not restarted but replaced.
    delete ehss.pThread;
    ehss.pThread = nullptr;
    ehss.lStop = 0;
    CWinThread* pThread =
        AfxBeginThread(RUNTIME_CLASS(CEHSSApp), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!pThread) return 0;
    // Kept after it ends, so that its handle still tells whether it runs.
    pThread->m_bAutoDelete = FALSE;
    ehss.pThread = pThread;
    pThread->ResumeThread();
    return 1;
}

void StopMonitor(CMainCtl& ctl) {
    if (ctl.m_EHSS.pThread) ctl.m_EHSS.lStop = 1;
}
