#include <errhandlingapi.h>
#include <processthreadsapi.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <winerror.h>

#include "kernel/Pidfd.h"
#include "kernel/Process.h"
#include "kernel/ProcessRegistry.h"

namespace qw {
namespace fs = std::filesystem;

ProcessState::ProcessState(DWORD pid, uint64_t startTime, UniqueFd pidfd, fs::path program,
                           bool child)
    : pid_(pid),
      startTime_(startTime),
      pidfd_(std::move(pidfd)),
      program_(std::move(program)),
      child_(child) {}

std::shared_ptr<ProcessState> ProcessState::Self() {
    static const std::shared_ptr<ProcessState> self = [] {
        std::error_code ec;
        return std::make_shared<ProcessState>(
            static_cast<DWORD>(getpid()), processes::SelfStartTime(), UniqueFd(PidfdOpen(getpid())),
            fs::read_symlink("/proc/self/exe", ec), false);
    }();
    return self;
}

std::shared_ptr<ProcessState> ProcessState::Open(DWORD pid, DWORD* error) {
    if (pid == static_cast<DWORD>(getpid())) return Self();
    if (auto child = processes::FindChild(pid)) return child;
    processes::RegisterSelf();
    auto registered = processes::Find(pid);
    if (!registered) {
        *error = ERROR_INVALID_PARAMETER;  // Windows: no process with that id
        return nullptr;
    }
    UniqueFd pidfd(PidfdOpen(static_cast<pid_t>(pid)));
    processes::ProcStat stat;
    // The pidfd was taken after the entry was read: the same start time shows that it is
    // the same process and not a later one with the same id.
    if (!pidfd || !processes::ReadProcStat(static_cast<pid_t>(pid), &stat) ||
        stat.startTime != registered->startTime) {
        *error = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    return std::make_shared<ProcessState>(pid, registered->startTime, std::move(pidfd),
                                          registered->program, false);
}

std::shared_ptr<ProcessState> ProcessState::StartedChild(DWORD pid, uint64_t startTime,
                                                         UniqueFd pidfd, fs::path program) {
    auto state =
        std::make_shared<ProcessState>(pid, startTime, std::move(pidfd), std::move(program), true);
    processes::Watch(state);
    return state;
}

bool ProcessState::IsSelf() const {
    return pid_ == static_cast<DWORD>(getpid());
}

bool ProcessState::HasEnded() const {
    return !IsSelf() && wait::IsReadable(pidfd_.get());
}

bool ProcessState::Reap() {
    std::lock_guard guard(lock_);
    if (reaped_) return true;
    if (!child_) return false;
    siginfo_t info{};
    if (waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd_.get()), &info,
               WEXITED | WNOHANG) != 0) {
        if (errno != ECHILD) return false;
        reaped_ = true;  // reaped by someone else: the status is lost
        return true;
    }
    if (info.si_pid == 0) return false;  // still running
    reaped_ = true;
    if (info.si_code == CLD_EXITED)
        exitCode_ = static_cast<DWORD>(info.si_status);
    else if (terminateCode_)
        exitCode_ = *terminateCode_;
    else
        exitCode_ = 128u + static_cast<DWORD>(info.si_status);  // killed by that signal
    processes::Unregister(pid_, startTime_);
    return true;
}

bool ProcessState::ExitCode(DWORD* code) {
    if (!HasEnded()) {
        *code = STILL_ACTIVE;
        return true;
    }
    if (!Reap()) return false;
    std::lock_guard guard(lock_);
    if (!exitCode_) return false;
    *code = *exitCode_;
    return true;
}

bool ProcessState::Terminate(UINT code, DWORD* error) {
    if (IsSelf()) {
        processes::Unregister(pid_, startTime_);
        _exit(static_cast<int>(code));  // Windows: no library gets to run its exit code
    }
    {
        std::lock_guard guard(lock_);
        if (!terminateCode_) terminateCode_ = code;
    }
    if (PidfdSendSignal(pidfd_.get(), SIGKILL) != 0) {
        *error = ERROR_ACCESS_DENIED;  // Windows: the process has already ended
        return false;
    }
    return true;
}

bool ProcessObject::Describe(TransferRecord* record, std::vector<int>* fds) const {
    record->kind = TransferKind::Process;
    record->pid = state_->Pid();
    record->number = state_->StartTime();
    fds->push_back(state_->PidFd());
    return true;
}

std::shared_ptr<KernelObject> ProcessObject::Rebuild(const TransferRecord& record,
                                                     std::vector<UniqueFd> fds,
                                                     ACCESS_MASK access) {
    if (fds.size() != 1) return nullptr;
    std::shared_ptr<ProcessState> state;
    if (record.pid == static_cast<DWORD>(getpid())) {
        state = ProcessState::Self();
    } else if (auto child = processes::FindChild(record.pid);
               child && child->StartTime() == record.number) {
        state = child;
    } else {
        auto registered = processes::Find(record.pid);
        fs::path program =
            registered && registered->startTime == record.number ? registered->program : fs::path();
        state = std::make_shared<ProcessState>(record.pid, record.number, std::move(fds[0]),
                                               std::move(program), false);
    }
    transfer::ServeHandles();
    return std::make_shared<ProcessObject>(std::move(state), access);
}

DWORD ChildMainThread::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    if (!process_->ExitCode(&code)) code = 0;
    return code;
}

namespace processes {

std::shared_ptr<ProcessObject> Get(HANDLE handle) {
    if (handle == HANDLE(-1))
        return std::make_shared<ProcessObject>(ProcessState::Self(), PROCESS_ALL_ACCESS);
    return handles::Get<ProcessObject>(handle);
}

bool Allows(const ProcessObject& process, ACCESS_MASK access) {
    if ((process.Access() & access) == access) return true;
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

}  // namespace processes
}  // namespace qw
