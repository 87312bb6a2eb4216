// CreateThread, GetExitCodeThread, ResumeThread. Threads are POSIX threads;
// a thread's id is its Linux thread id, which stays the same for its whole life.
#include "kernel/Thread.h"

#include <errhandlingapi.h>
#include <limits.h>
#include <processthreadsapi.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <winerror.h>

#include "kernel/HandleInheritance.h"

namespace qw {

namespace {

// Finishes a thread's state when the thread ends, however it ends: returning from its
// procedure, or the end of the thread for threads that CreateThread did not start.
struct CurrentThread {
    std::shared_ptr<ThreadState> state;
    ~CurrentThread() {
        if (state) state->Finish(state->pendingExit);
    }
};
thread_local CurrentThread tCurrent;

struct Start {
    std::shared_ptr<ThreadState> state;
    LPTHREAD_START_ROUTINE procedure;
    LPVOID parameter;
    std::mutex lock;
    std::condition_variable started;
    bool hasId = false;
};

void* Trampoline(void* raw) {
    Start* start = static_cast<Start*>(raw);
    std::shared_ptr<ThreadState> state = start->state;
    LPTHREAD_START_ROUTINE procedure = start->procedure;
    LPVOID parameter = start->parameter;
    state->SetId(static_cast<DWORD>(gettid()));
    tCurrent.state = state;
    {
        std::lock_guard guard(start->lock);
        start->hasId = true;
        start->started.notify_one();  // `start` belongs to the creator from here on
    }
    state->WaitUntilResumed();
    state->pendingExit = procedure(parameter);
    return nullptr;
}

}  // namespace

ThreadState::ThreadState()
    : exitCode_(STILL_ACTIVE), done_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

std::shared_ptr<ThreadState> ThreadState::Current() {
    if (!tCurrent.state) {
        tCurrent.state = std::make_shared<ThreadState>();
        tCurrent.state->SetId(static_cast<DWORD>(gettid()));
    }
    return tCurrent.state;
}

void ThreadState::Finish(DWORD code) {
    if (finished_.exchange(true)) return;
    exitCode_.store(code);
    uint64_t one = 1;
    (void)!write(done_.get(), &one, sizeof one);
}

DWORD ThreadState::Resume() {
    std::lock_guard guard(lock_);
    DWORD previous = suspendCount_;
    if (suspendCount_ > 0 && --suspendCount_ == 0) resumed_.notify_all();
    return previous;
}

void ThreadState::WaitUntilResumed() {
    std::unique_lock guard(lock_);
    resumed_.wait(guard, [this] { return suspendCount_ == 0; });
}

}  // namespace qw

using namespace qw;

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                           LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                           DWORD dwCreationFlags, LPDWORD lpThreadId) {
    if (RefusesInheritance(lpThreadAttributes)) return nullptr;
    if (lpStartAddress == nullptr ||
        (dwCreationFlags & ~(CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto state = std::make_shared<ThreadState>();
    if (state->DoneFd() < 0) {
        SetLastError(ERROR_NO_SYSTEM_RESOURCES);
        return nullptr;
    }
    if (dwCreationFlags & CREATE_SUSPENDED) state->SetSuspended(1);

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // Without STACK_SIZE_PARAM_IS_A_RESERVATION the size is what Windows commits at
    // first; the stack is never smaller than the default then.
    size_t defaultSize = 0;
    pthread_attr_getstacksize(&attr, &defaultSize);
    size_t size = dwStackSize;
    if ((dwCreationFlags & STACK_SIZE_PARAM_IS_A_RESERVATION) == 0 && size < defaultSize)
        size = defaultSize;
    if (size < static_cast<size_t>(PTHREAD_STACK_MIN))
        size = static_cast<size_t>(PTHREAD_STACK_MIN);
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size = (size + page - 1) / page * page;
    pthread_attr_setstacksize(&attr, size);

    Start start{state, lpStartAddress, lpParameter, {}, {}, false};
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, Trampoline, &start);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        SetLastError(rc == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    {
        std::unique_lock guard(start.lock);
        start.started.wait(guard, [&] { return start.hasId; });
    }
    if (lpThreadId != nullptr) *lpThreadId = state->Id();
    return handles::Insert(std::make_shared<LocalThread>(state, THREAD_ALL_ACCESS));
}

namespace {

std::shared_ptr<ThreadObject> ThreadFor(HANDLE hThread) {
    if (hThread == HANDLE(-2))
        return std::make_shared<LocalThread>(ThreadState::Current(), THREAD_ALL_ACCESS);
    return handles::Get<ThreadObject>(hThread);
}

}  // namespace

BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
    auto thread = ThreadFor(hThread);
    if (!thread) return FALSE;
    if ((thread->Access() & THREAD_QUERY_INFORMATION) == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (lpExitCode == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    *lpExitCode = thread->ExitCode();
    return TRUE;
}

DWORD WINAPI ResumeThread(HANDLE hThread) {
    auto thread = ThreadFor(hThread);
    if (!thread) return static_cast<DWORD>(-1);
    if ((thread->Access() & THREAD_SUSPEND_RESUME) == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return static_cast<DWORD>(-1);
    }
    return thread->Resume();
}
