// Process objects. A process is a Linux process of the machine, held through a pidfd:
// readable once the process has ended, which makes its handles waitable. For a child that
// this process started, the exit status is collected (a small reaper thread reaps every
// child when it ends, so none stays a zombie) and GetExitCodeProcess knows it; of any other
// process only "still running" is known.
#pragma once

#include <wintypes.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "kernel/HandleTransfer.h"
#include "kernel/Thread.h"
#include "kernel/UniqueFd.h"
#include "kernel/Waitable.h"

namespace qw {

// One process as this process knows it, shared by every handle to it here.
class ProcessState {
public:
    ProcessState(DWORD pid, uint64_t startTime, UniqueFd pidfd, std::filesystem::path program,
                 bool child);

    // This process.
    static std::shared_ptr<ProcessState> Self();
    // A live process of this machine (or a child of ours); null with ERROR_INVALID_PARAMETER
    // when there is none with that id.
    static std::shared_ptr<ProcessState> Open(DWORD pid, DWORD* error);
    // A child just started: watched by the reaper from now on.
    static std::shared_ptr<ProcessState> StartedChild(DWORD pid, uint64_t startTime, UniqueFd pidfd,
                                                      std::filesystem::path program);

    DWORD Pid() const { return pid_; }
    uint64_t StartTime() const { return startTime_; }
    int PidFd() const { return pidfd_.get(); }
    bool IsSelf() const;
    bool HasEnded() const;
    const std::filesystem::path& Program() const { return program_; }

    // STILL_ACTIVE while it runs; false (not known) for an ended process that is not our child.
    bool ExitCode(DWORD* code);
    // Kills the process; the exit code of a child becomes `code`. Ends this process when it is
    // the target. False with ERROR_ACCESS_DENIED when it has already ended.
    bool Terminate(UINT code, DWORD* error);
    // Collects a child's exit status when it has ended; true once it is known.
    bool Reap();

private:
    const DWORD pid_;
    const uint64_t startTime_;
    const UniqueFd pidfd_;
    const std::filesystem::path program_;
    const bool child_;
    std::mutex lock_;
    bool reaped_ = false;
    std::optional<DWORD> exitCode_;
    std::optional<UINT> terminateCode_;
};

class ProcessObject : public Waitable, public Duplicable {
public:
    ProcessObject(std::shared_ptr<ProcessState> state, ACCESS_MASK access)
        : state_(std::move(state)), access_(access) {}
    ProcessState& State() const { return *state_; }
    const std::shared_ptr<ProcessState>& SharedState() const { return state_; }

    int PollFd() const override { return state_->PidFd(); }
    bool TryAcquire() override { return state_->HasEnded(); }
    bool MayWait() const override { return (access_ & SYNCHRONIZE) != 0; }

    std::shared_ptr<KernelObject> WithAccess(ACCESS_MASK access) const override {
        return std::make_shared<ProcessObject>(state_, access);
    }
    ACCESS_MASK Access() const override { return access_; }
    bool Describe(TransferRecord* record, std::vector<int>* fds) const override;
    static std::shared_ptr<KernelObject> Rebuild(const TransferRecord& record,
                                                 std::vector<UniqueFd> fds, ACCESS_MASK access);

private:
    std::shared_ptr<ProcessState> state_;
    ACCESS_MASK access_;
};

// The main thread of a child process: it ends with the process.
class ChildMainThread : public ThreadObject {
public:
    ChildMainThread(std::shared_ptr<ProcessState> process, ACCESS_MASK access)
        : ThreadObject(access), process_(std::move(process)) {}
    DWORD Id() const override { return process_->Pid(); }
    DWORD ExitCode() const override;
    DWORD Resume() override { return 0; }
    int PollFd() const override { return process_->PidFd(); }
    std::shared_ptr<KernelObject> WithAccess(ACCESS_MASK access) const override {
        return std::make_shared<ChildMainThread>(process_, access);
    }

private:
    std::shared_ptr<ProcessState> process_;
};

namespace processes {

// The process object behind a handle, the pseudo handle (HANDLE)-1 included; null with
// ERROR_INVALID_HANDLE set otherwise.
std::shared_ptr<ProcessObject> Get(HANDLE handle);

// Whether the handle has all of `access`; sets ERROR_ACCESS_DENIED when not.
bool Allows(const ProcessObject& process, ACCESS_MASK access);

// The reaper: watches the child until it ends and reaps it.
void Watch(std::shared_ptr<ProcessState> child);
// A child of ours with that pid that some handle still holds, or null.
std::shared_ptr<ProcessState> FindChild(DWORD pid);

}  // namespace processes
}  // namespace qw
