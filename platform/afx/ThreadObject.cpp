#include "ThreadObject.h"

#include <winuser.h>

#include <chrono>

namespace qw::afx {

DWORD ThreadObject::Resume() {
    std::lock_guard guard(lock_);
    DWORD previous = suspendCount_;
    if (suspendCount_ > 0) --suspendCount_;
    changed_.notify_all();
    return previous;
}

void ThreadObject::WaitUntilResumed() {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [this] { return suspendCount_ == 0; });
}

void ThreadObject::Finish(DWORD exitCode) {
    std::lock_guard guard(lock_);
    ended_ = true;
    exitCode_ = exitCode;
    changed_.notify_all();
}

bool ThreadObject::Wait(DWORD timeoutMs, DWORD* exitCode) {
    std::unique_lock guard(lock_);
    auto ended = [this] { return ended_; };
    if (timeoutMs == INFINITE)
        changed_.wait(guard, ended);
    else if (!changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), ended))
        return false;
    if (exitCode != nullptr) *exitCode = exitCode_;
    return true;
}

bool WaitForThread(HANDLE thread, DWORD timeoutMs, DWORD* exitCode) {
    auto object = handles::Get<ThreadObject>(thread);
    return object && object->Wait(timeoutMs, exitCode);
}

}  // namespace qw::afx
