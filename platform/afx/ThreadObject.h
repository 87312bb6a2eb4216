// The kernel object behind CWinThread::m_hThread while the kernel has no
// threads of its own: it holds the thread back until it is resumed and keeps
// its exit code. CloseHandle closes it as any handle.
#pragma once

#include <wintypes.h>

#include <condition_variable>
#include <mutex>

#include "kernel/HandleTable.h"

namespace qw::afx {

class ThreadObject : public KernelObject {
public:
    explicit ThreadObject(bool suspended) : suspendCount_(suspended ? 1 : 0) {}

    DWORD Resume();  // the previous suspend count
    void WaitUntilResumed();
    void Finish(DWORD exitCode);
    // True with the exit code once the thread has ended, false after `timeoutMs`.
    bool Wait(DWORD timeoutMs, DWORD* exitCode);

private:
    std::mutex lock_;
    std::condition_variable changed_;
    DWORD suspendCount_;
    bool ended_ = false;
    DWORD exitCode_ = 259;  // STILL_ACTIVE
};

// Waits for the thread behind a CWinThread's m_hThread (INFINITE waits for ever).
// False when the handle is no thread's (ERROR_INVALID_HANDLE) or the wait timed out.
bool WaitForThread(HANDLE thread, DWORD timeoutMs, DWORD* exitCode);

}  // namespace qw::afx
