// WaitForInputIdle's hook for the desktop. Windows calls a process "idle" once it waits for
// input: its first GetMessage/PeekMessage finding the queue empty. The window server's
// client calls SignalInputIdle then (and when the process creates its first window); from
// that moment WaitForInputIdle on the process returns 0.
//
// The signal is a FIFO <machine>/processes/<pid>-<start>.idle that the process writes one
// byte into and keeps open for the rest of its life; waiters poll it together with the
// process's pidfd. A console program (one not marked QW_SUBSYSTEM_WINDOWS, qwsubsystem.h)
// is never waited for: WaitForInputIdle returns WAIT_FAILED at once, as Windows does for a
// console process. A process that ends before it is idle gives WAIT_FAILED too.
#pragma once

namespace qw::processes {

// Marks this process idle; later calls do nothing.
void SignalInputIdle();

}  // namespace qw::processes
