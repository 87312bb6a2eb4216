// What the processor-load monitor thread shares with the caller of the exports: the gate,
// the stop flag and the three processor levels. None of it is locked; the writers close the
// gate before they change the levels and open it afterwards.
#pragma once

#include <wintypes.h>

#include <atomic>

class CWinThread;

struct CEHSSState {
    // Levels only move between the floor and the top; higher numbers are faster.
    static constexpr USHORT kFloorLevel = 3;

    HANDLE hGate = nullptr;  // manual reset: signalled while the thread may sample
    CWinThread* pThread = nullptr;
    std::atomic<LONG> lStop{0};  // 1: stop
    std::atomic<USHORT> usTopLevel{0};
    std::atomic<USHORT> usCurrentLevel{0};

    // The thread pauses at its next wait; a round already under way completes.
    void CloseGate() const;
    void OpenGate() const;
};
