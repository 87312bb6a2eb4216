// StartEHSSThread and EndEHSSThread.
#pragma once

class CMainCtl;

// Makes the gate (manual reset, closed) when there is none, and starts the monitor thread
// unless one is running. 1 when the thread runs; 0 when the gate or the thread could not be
// made. A second call keeps the existing gate, which a running thread waits on.
int StartMonitor(CMainCtl& ctl);
// Sets the stop flag when a thread was started; the thread sees it after its next wait.
void StopMonitor(CMainCtl& ctl);
