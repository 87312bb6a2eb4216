// CreateToolhelp32Snapshot, Process32First and Process32Next over the machine's processes
// (ProcessRegistry.h). The program's name is its file name on the NT line and the full path
// on the 98 family, as each reports it.
#include <errhandlingapi.h>
#include <processthreadsapi.h>
#include <tlhelp32.h>
#include <winerror.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "kernel/CodePage.h"
#include "kernel/HandleTable.h"
#include "kernel/Machine.h"
#include "kernel/ProcessRegistry.h"
#include "kernel/Unsupported.h"
#include "kernel/WinPath.h"

namespace qw {
namespace {

class ProcessSnapshot : public KernelObject {
public:
    explicit ProcessSnapshot(std::vector<PROCESSENTRY32> entries) : entries_(std::move(entries)) {}

    // The entry at the cursor, which then moves on; false at the end.
    bool Take(bool first, PROCESSENTRY32* out) {
        std::lock_guard guard(lock_);
        if (first) next_ = 0;
        if (next_ >= entries_.size()) return false;
        DWORD size = out->dwSize;
        *out = entries_[next_++];
        out->dwSize = size;
        return true;
    }

private:
    std::mutex lock_;
    std::vector<PROCESSENTRY32> entries_;
    size_t next_ = 0;
};

bool FullPathNames() {
    Machine* machine = Machine::TryCurrent();
    return machine != nullptr && machine->Config().Text("os", "platform") == "windows";
}

std::vector<PROCESSENTRY32> TakeSnapshot() {
    processes::RegisterSelf();
    const bool fullPaths = FullPathNames();
    std::vector<PROCESSENTRY32> entries;
    for (const processes::Registered& p : processes::List()) {
        PROCESSENTRY32 e{};
        e.dwSize = sizeof e;
        e.th32ProcessID = p.pid;
        e.cntThreads = p.threads;
        e.th32ParentProcessID = p.parent;
        e.pcPriClassBase = 8;  // normal priority
        std::string name = fullPaths ? paths::ToWindows(p.program)
                                     : codepage::Utf8ToAnsi(p.program.filename().string());
        std::strncpy(e.szExeFile, name.c_str(), sizeof e.szExeFile - 1);
        entries.push_back(e);
    }
    return entries;
}

BOOL Next(HANDLE hSnapshot, LPPROCESSENTRY32 lppe, bool first) {
    auto snapshot = handles::Get<ProcessSnapshot>(hSnapshot);
    if (!snapshot) return FALSE;
    if (lppe == nullptr || lppe->dwSize < sizeof(PROCESSENTRY32)) {
        SetLastError(lppe == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (!snapshot->Take(first, lppe)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

}  // namespace
}  // namespace qw

using namespace qw;

HANDLE WINAPI CreateToolhelp32Snapshot(DWORD dwFlags, DWORD th32ProcessID) {
    (void)th32ProcessID;  // names the process for module and heap lists only
    if (dwFlags & TH32CS_INHERIT) {
        RefuseUnsupported("CreateToolhelp32Snapshot: TH32CS_INHERIT");  // no handle is inherited
        return INVALID_HANDLE_VALUE;
    }
    if ((dwFlags & ~TH32CS_SNAPPROCESS) != 0) {
        // Thread, module and heap lists are not kept.
        RefuseUnsupported("CreateToolhelp32Snapshot: " +
                          FlagNames(dwFlags & ~TH32CS_SNAPPROCESS,
                                    {{TH32CS_SNAPHEAPLIST, "TH32CS_SNAPHEAPLIST"},
                                     {TH32CS_SNAPTHREAD, "TH32CS_SNAPTHREAD"},
                                     {TH32CS_SNAPMODULE, "TH32CS_SNAPMODULE"},
                                     {TH32CS_SNAPMODULE32, "TH32CS_SNAPMODULE32"}}));
        return INVALID_HANDLE_VALUE;
    }
    std::vector<PROCESSENTRY32> entries;
    if (dwFlags & TH32CS_SNAPPROCESS) entries = TakeSnapshot();
    return handles::Insert(std::make_shared<ProcessSnapshot>(std::move(entries)));
}

BOOL WINAPI Process32First(HANDLE hSnapshot, LPPROCESSENTRY32 lppe) {
    return Next(hSnapshot, lppe, true);
}

BOOL WINAPI Process32Next(HANDLE hSnapshot, LPPROCESSENTRY32 lppe) {
    return Next(hSnapshot, lppe, false);
}
