// EnumProcessModules and GetModuleBaseNameA. Another process's
// modules are not known here except its first one, the program, which is what callers
// look for; for this process every module that GetModuleFileNameA knows is named.
#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <processthreadsapi.h>
#include <psapi.h>
#include <winerror.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/CodePage.h"
#include "kernel/Process.h"
#include "kernel/WinPath.h"

using namespace qw;

namespace {

// The program's module handle in every process, as kernel/ModuleTable.cpp gives it.
const HMODULE kProgramModule(0x00400000);

std::shared_ptr<ProcessObject> QueryableProcess(HANDLE hProcess) {
    auto process = processes::Get(hProcess);
    if (!process || !processes::Allows(*process, PROCESS_QUERY_INFORMATION | PROCESS_VM_READ))
        return nullptr;
    if (process->State().HasEnded()) {
        SetLastError(ERROR_INVALID_HANDLE);  // its modules went with it
        return nullptr;
    }
    return process;
}

// The Windows path of a module of the process; false with the error set.
bool ModulePath(const ProcessObject& process, HMODULE module, std::string* path) {
    if (process.State().IsSelf()) {
        char buffer[MAX_PATH + 1];
        DWORD n = GetModuleFileNameA(module, buffer, sizeof buffer);
        if (n == 0) return false;
        path->assign(buffer, n);
        return true;
    }
    if (module && module != kProgramModule) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    *path = paths::ToWindows(process.State().Program());
    return true;
}

// GetModuleFileNameA's rule on Windows XP: cut to nSize characters, terminated only when
// there is room.
DWORD CopyName(const std::string& name, LPSTR buffer, DWORD nSize) {
    if (buffer == nullptr || nSize == 0) return 0;
    DWORD n = static_cast<DWORD>(std::min<size_t>(name.size(), nSize));
    std::memcpy(buffer, name.data(), n);
    if (n < nSize) buffer[n] = '\0';
    return n;
}

}  // namespace

BOOL WINAPI EnumProcessModules(HANDLE hProcess, HMODULE* lphModule, DWORD cb, LPDWORD lpcbNeeded) {
    auto process = QueryableProcess(hProcess);
    if (!process) return FALSE;
    if (lpcbNeeded == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    *lpcbNeeded = sizeof(HMODULE);
    if (lphModule != nullptr && cb >= sizeof(HMODULE)) lphModule[0] = kProgramModule;
    return TRUE;
}

DWORD WINAPI GetModuleBaseNameA(HANDLE hProcess, HMODULE hModule, LPSTR lpBaseName, DWORD nSize) {
    auto process = QueryableProcess(hProcess);
    std::string path;
    if (!process || !ModulePath(*process, hModule, &path)) return 0;
    size_t slash = path.find_last_of('\\');
    return CopyName(slash == std::string::npos ? path : path.substr(slash + 1), lpBaseName, nSize);
}
