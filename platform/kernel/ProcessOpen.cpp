// OpenProcess, GetExitCodeProcess and TerminateProcess.
#include <errhandlingapi.h>
#include <processthreadsapi.h>
#include <winerror.h>

#include "kernel/HandleInheritance.h"
#include "kernel/Process.h"

using namespace qw;

HANDLE WINAPI OpenProcess(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwProcessId) {
    if (RefusesInheritance(nullptr, bInheritHandle)) return nullptr;
    if (dwProcessId == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);  // the idle process, which cannot be opened
        return nullptr;
    }
    DWORD error = 0;
    auto state = ProcessState::Open(dwProcessId, &error);
    if (!state) {
        SetLastError(error);
        return nullptr;
    }
    transfer::ServeHandles();
    return handles::Insert(std::make_shared<ProcessObject>(std::move(state), dwDesiredAccess));
}

BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
    auto process = processes::Get(hProcess);
    if (!process || !processes::Allows(*process, PROCESS_QUERY_INFORMATION)) return FALSE;
    if (lpExitCode == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    DWORD code = 0;
    if (!process->State().ExitCode(&code)) {
        // Only a parent learns how a Linux process ended.
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    *lpExitCode = code;
    return TRUE;
}

BOOL WINAPI TerminateProcess(HANDLE hProcess, UINT uExitCode) {
    auto process = processes::Get(hProcess);
    if (!process || !processes::Allows(*process, PROCESS_TERMINATE)) return FALSE;
    DWORD error = 0;
    if (!process->State().Terminate(uExitCode, &error)) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}
