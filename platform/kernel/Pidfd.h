// pidfd_open and pidfd_send_signal through syscall(2): the C library's <sys/pidfd.h> of
// Debian 12 declares them without C linkage, so C++ cannot link against them.
#pragma once

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qw {

inline int PidfdOpen(pid_t pid) {
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

inline int PidfdSendSignal(int pidfd, int signal) {
    return static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

}  // namespace qw
