// WaitForSingleObject and the wait that the desktop's MsgWaitForMultipleObjects shares:
// poll() over the objects' descriptors.
#include <errhandlingapi.h>
#include <poll.h>
#include <processthreadsapi.h>
#include <synchapi.h>
#include <winerror.h>

#include <cerrno>
#include <chrono>
#include <vector>

#include "kernel/Process.h"
#include "kernel/Thread.h"
#include "kernel/Waitable.h"

namespace qw::wait {

using Clock = std::chrono::steady_clock;

bool IsReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

std::shared_ptr<Waitable> Resolve(HANDLE handle, DWORD* error) {
    std::shared_ptr<Waitable> object;
    if (handle == HANDLE(-1))
        object = std::make_shared<ProcessObject>(ProcessState::Self(), PROCESS_ALL_ACCESS);
    else if (handle == HANDLE(-2))
        object = std::make_shared<LocalThread>(ThreadState::Current(), THREAD_ALL_ACCESS);
    else
        object = std::dynamic_pointer_cast<Waitable>(handles::GetAny(handle));
    if (!object) {
        *error = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    if (!object->MayWait()) {
        *error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    return object;
}

namespace {

// Milliseconds left before the deadline for poll(): -1 for ever.
int Remaining(bool forever, Clock::time_point deadline) {
    if (forever) return -1;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(std::min<long long>(left, 1 << 30)) : 0;
}

// Takes every object or none.
bool TryAcquireAll(std::span<const std::shared_ptr<Waitable>> objects) {
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i]->TryAcquire()) {
            for (size_t j = 0; j < i; ++j) objects[j]->Unacquire();
            return false;
        }
    }
    return true;
}

}  // namespace

DWORD Wait(std::span<const std::shared_ptr<Waitable>> objects, bool all, DWORD milliseconds) {
    const bool forever = milliseconds == INFINITE;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        if (all) {
            // Poll only what is not signalled yet; once everything is, try to take it all.
            for (const auto& object : objects)
                if (!IsReadable(object->PollFd())) fds.push_back({object->PollFd(), POLLIN, 0});
            if (fds.empty() && TryAcquireAll(objects)) return WAIT_OBJECT_0;
        } else {
            for (size_t i = 0; i < objects.size(); ++i)
                if (objects[i]->TryAcquire()) return WAIT_OBJECT_0 + static_cast<DWORD>(i);
        }
        int timeout = Remaining(forever, deadline);
        if (timeout == 0) return WAIT_TIMEOUT;
        if (!all)
            for (const auto& object : objects) fds.push_back({object->PollFd(), POLLIN, 0});
        if (fds.empty()) continue;  // all signalled but taken by another waiter meanwhile
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return WAIT_FAILED;
    }
}

}  // namespace qw::wait

using namespace qw;

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    DWORD error = 0;
    std::shared_ptr<Waitable> object = wait::Resolve(hHandle, &error);
    if (!object) {
        SetLastError(error);
        return WAIT_FAILED;
    }
    DWORD result = wait::Wait({&object, 1}, false, dwMilliseconds);
    if (result == WAIT_FAILED) SetLastError(ERROR_INVALID_HANDLE);
    return result;
}
