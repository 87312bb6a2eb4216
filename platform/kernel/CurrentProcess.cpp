// The calling process and thread: pseudo handles and ids.
#include <processthreadsapi.h>
#include <securitybaseapi.h>
#include <unistd.h>

// Windows answers -1, which every call that takes a process handle understands.
HANDLE WINAPI GetCurrentProcess(void) {
    return HANDLE(-1);
}

// ... and -2 for the calling thread.
HANDLE WINAPI GetCurrentThread(void) {
    return HANDLE(-2);
}

DWORD WINAPI GetCurrentProcessId(void) {
    return static_cast<DWORD>(getpid());
}

// The Linux thread id: 32 bits, the same for the thread's whole life.
DWORD WINAPI GetCurrentThreadId(void) {
    return static_cast<DWORD>(gettid());
}
