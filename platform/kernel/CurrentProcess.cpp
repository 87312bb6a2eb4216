// The pseudo handle of the calling process.
#include <securitybaseapi.h>

// Windows answers -1, which every call that takes a process handle understands.
HANDLE WINAPI GetCurrentProcess(void) {
    return HANDLE(-1);
}
