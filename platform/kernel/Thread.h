// Thread objects: threads of this process (CreateThread, and any other thread through
// GetCurrentThread), and the main thread of a child process.
#pragma once

#include <processthreadsapi.h>
#include <wintypes.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "kernel/HandleTransfer.h"
#include "kernel/UniqueFd.h"
#include "kernel/Waitable.h"

namespace qw {

class ThreadObject : public Waitable, public Duplicable {
public:
    explicit ThreadObject(ACCESS_MASK access) : access_(access) {}
    virtual DWORD Id() const = 0;
    // STILL_ACTIVE while the thread runs.
    virtual DWORD ExitCode() const = 0;
    // ResumeThread: the suspend count before the call.
    virtual DWORD Resume() = 0;

    bool TryAcquire() override { return wait::IsReadable(PollFd()); }
    bool MayWait() const override { return (access_ & SYNCHRONIZE) != 0; }
    ACCESS_MASK Access() const override { return access_; }
    bool Describe(TransferRecord*, std::vector<int>*) const override { return false; }

protected:
    ACCESS_MASK access_;
};

// A thread of this process. Threads that CreateThread did not start get theirs on first use.
class ThreadState {
public:
    ThreadState();
    // The calling thread's state.
    static std::shared_ptr<ThreadState> Current();

    DWORD Id() const { return id_.load(); }
    DWORD ExitCode() const { return exitCode_.load(); }
    int DoneFd() const { return done_.get(); }
    // The thread has ended with `code`: its handles become signalled.
    void Finish(DWORD code);

    // The procedure's result, taken when the thread's locals are destroyed.
    DWORD pendingExit = 0;

    // A thread created suspended waits here until ResumeThread brings the count to 0.
    DWORD Resume();
    void WaitUntilResumed();
    void SetSuspended(DWORD count) { suspendCount_ = count; }
    void SetId(DWORD id) { id_.store(id); }

private:
    std::atomic<DWORD> id_{0};
    std::atomic<DWORD> exitCode_;
    std::atomic<bool> finished_{false};
    UniqueFd done_;  // eventfd, written once when the thread ends
    std::mutex lock_;
    std::condition_variable resumed_;
    DWORD suspendCount_ = 0;
};

class LocalThread : public ThreadObject {
public:
    LocalThread(std::shared_ptr<ThreadState> state, ACCESS_MASK access)
        : ThreadObject(access), state_(std::move(state)) {}
    DWORD Id() const override { return state_->Id(); }
    DWORD ExitCode() const override { return state_->ExitCode(); }
    DWORD Resume() override { return state_->Resume(); }
    int PollFd() const override { return state_->DoneFd(); }
    std::shared_ptr<KernelObject> WithAccess(ACCESS_MASK access) const override {
        return std::make_shared<LocalThread>(state_, access);
    }

private:
    std::shared_ptr<ThreadState> state_;
};

}  // namespace qw
