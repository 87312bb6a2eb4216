// WaitForInputIdle and the idle signal (InputIdle.h).
#include <errhandlingapi.h>
#include <fcntl.h>
#include <poll.h>
#include <processthreadsapi.h>
#include <synchapi.h>
#include <sys/stat.h>
#include <unistd.h>
#include <winerror.h>

#include <cerrno>
#include <chrono>
#include <mutex>

#include "kernel/InputIdle.h"
#include "kernel/Process.h"
#include "kernel/ProcessRegistry.h"
#include "kernel/ProgramFile.h"

namespace qw::processes {
namespace {

// Opens the process's idle FIFO, making it when needed.
UniqueFd OpenIdle(DWORD pid, uint64_t startTime) {
    std::filesystem::path path = IdlePath(pid, startTime);
    if (path.empty()) return UniqueFd();
    if (mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) return UniqueFd();
    return UniqueFd(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
}

}  // namespace

void SignalInputIdle() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterSelf();
        // Kept open until the process ends, so that the byte stays for later waiters.
        static UniqueFd idle = OpenIdle(static_cast<DWORD>(getpid()), SelfStartTime());
        char one = 1;
        if (idle) (void)!write(idle.get(), &one, 1);
    });
}

}  // namespace qw::processes

using namespace qw;

DWORD WINAPI WaitForInputIdle(HANDLE hProcess, DWORD dwMilliseconds) {
    auto process = processes::Get(hProcess);
    if (!process) return WAIT_FAILED;
    const ProcessState& state = process->State();
    if (state.Program().empty() || !programs::IsWindowsSubsystem(state.Program()) ||
        state.HasEnded())
        return WAIT_FAILED;
    UniqueFd idle = processes::OpenIdle(state.Pid(), state.StartTime());
    if (!idle) {
        SetLastError(ERROR_ACCESS_DENIED);
        return WAIT_FAILED;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(dwMilliseconds);
    for (;;) {
        pollfd fds[2] = {{idle.get(), POLLIN, 0}, {state.PidFd(), POLLIN, 0}};
        int timeout = -1;
        if (dwMilliseconds != INFINITE) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            timeout = static_cast<int>(std::max<long long>(0, left.count()));
        }
        int n = poll(fds, 2, timeout);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return WAIT_FAILED;
        if (fds[0].revents & POLLIN) return 0;
        if (fds[1].revents & POLLIN) return WAIT_FAILED;  // ended before it was idle
        if (n == 0) return WAIT_TIMEOUT;
    }
}
