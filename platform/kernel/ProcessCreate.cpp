// CreateProcessA. The program is found as ProgramSearch.h describes; the child is a Linux
// process of the machine that receives the command line and start-up information as
// ProcessStartup.h describes.
#include <errhandlingapi.h>
#include <processthreadsapi.h>
#include <winerror.h>

#include "kernel/HandleInheritance.h"
#include "kernel/ProcessSpawn.h"
#include "kernel/ProgramSearch.h"
#include "kernel/Unsupported.h"

using namespace qw;

namespace {

// Flags that change nothing here: there are no consoles, error modes, jobs or 16-bit VDMs,
// and every process runs at normal priority.
constexpr DWORD kHarmlessFlags =
    NORMAL_PRIORITY_CLASS | CREATE_DEFAULT_ERROR_MODE | CREATE_NEW_CONSOLE | CREATE_NO_WINDOW |
    DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT |
    CREATE_BREAKAWAY_FROM_JOB | CREATE_SEPARATE_WOW_VDM | CREATE_SHARED_WOW_VDM;

std::string RefusedFlagNames(DWORD flags) {
    return FlagNames(flags & ~kHarmlessFlags,
                     {{DEBUG_PROCESS, "DEBUG_PROCESS"},
                      {DEBUG_ONLY_THIS_PROCESS, "DEBUG_ONLY_THIS_PROCESS"},
                      {CREATE_SUSPENDED, "CREATE_SUSPENDED"},
                      {IDLE_PRIORITY_CLASS, "IDLE_PRIORITY_CLASS"},
                      {BELOW_NORMAL_PRIORITY_CLASS, "BELOW_NORMAL_PRIORITY_CLASS"},
                      {ABOVE_NORMAL_PRIORITY_CLASS, "ABOVE_NORMAL_PRIORITY_CLASS"},
                      {HIGH_PRIORITY_CLASS, "HIGH_PRIORITY_CLASS"},
                      {REALTIME_PRIORITY_CLASS, "REALTIME_PRIORITY_CLASS"}});
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace

BOOL WINAPI CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine,
                           LPSECURITY_ATTRIBUTES lpProcessAttributes,
                           LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                           DWORD dwCreationFlags, LPVOID lpEnvironment, LPCSTR lpCurrentDirectory,
                           LPSTARTUPINFOA lpStartupInfo,
                           LPPROCESS_INFORMATION lpProcessInformation) {
    (void)bInheritHandles;  // no handle of this process is ever inheritable
    if (lpStartupInfo == nullptr || lpProcessInformation == nullptr ||
        (lpApplicationName == nullptr && lpCommandLine == nullptr))
        return Fail(ERROR_INVALID_PARAMETER);
    if (RefusesInheritance("CreateProcessA", lpProcessAttributes) ||
        RefusesInheritance("CreateProcessA", lpThreadAttributes))
        return FALSE;
    // Windows refuses a new console for a process that is to have none.
    if ((dwCreationFlags & CREATE_NEW_CONSOLE) && (dwCreationFlags & DETACHED_PROCESS))
        return Fail(ERROR_INVALID_PARAMETER);
    // Suspended or debugged starts, other priority classes, another environment block and
    // redirected standard handles cannot be honoured.
    if ((dwCreationFlags & ~kHarmlessFlags) != 0)
        return Fail(UnsupportedError("CreateProcessA: " + RefusedFlagNames(dwCreationFlags)));
    if (lpEnvironment != nullptr) return Fail(UnsupportedError("CreateProcessA: lpEnvironment"));
    if ((lpStartupInfo->dwFlags & STARTF_USESTDHANDLES) != 0)
        return Fail(UnsupportedError("CreateProcessA: STARTF_USESTDHANDLES"));

    programs::Found program;
    DWORD error = 0;
    bool found = lpApplicationName != nullptr
                     ? programs::ForApplicationName(lpApplicationName, &program, &error)
                     : programs::ForCommandLine(lpCommandLine, &program, &error);
    if (!found) return Fail(error);

    processes::SpawnRequest request;
    request.program = program.host;
    // Windows: without a command line the application name is the command line.
    request.commandLine = lpCommandLine != nullptr ? lpCommandLine : lpApplicationName;
    if (lpCurrentDirectory != nullptr) {
        std::filesystem::path directory;
        if (!processes::ResolveDirectory(lpCurrentDirectory, &directory, &error))
            return Fail(error);
        request.directory = directory;
    }
    const STARTUPINFOA& si = *lpStartupInfo;
    request.startup = {si.dwFlags,    si.dwX,           si.dwY,           si.dwXSize,
                       si.dwYSize,    si.dwXCountChars, si.dwYCountChars, si.dwFillAttribute,
                       si.wShowWindow};

    auto child = processes::Spawn(request, &error);
    if (!child) return Fail(error);
    transfer::ServeHandles();
    lpProcessInformation->hProcess =
        handles::Insert(std::make_shared<ProcessObject>(child, PROCESS_ALL_ACCESS));
    lpProcessInformation->hThread =
        handles::Insert(std::make_shared<ChildMainThread>(child, THREAD_ALL_ACCESS));
    lpProcessInformation->dwProcessId = child->Pid();
    lpProcessInformation->dwThreadId = child->Pid();  // the main thread's id is the pid
    return TRUE;
}
