// DuplicateHandle: within this process, or out of another process of the machine into
// this one (HandleTransfer.h). Putting a handle into another process is not possible.
#include <errhandlingapi.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <winerror.h>

#include "kernel/Event.h"
#include "kernel/FileMapping.h"
#include "kernel/HandleInheritance.h"
#include "kernel/HandleTransfer.h"
#include "kernel/Process.h"
#include "kernel/ProcessRegistry.h"
#include "kernel/Thread.h"
#include "kernel/Unsupported.h"

namespace qw::transfer {

std::shared_ptr<KernelObject> Rebuild(const TransferRecord& record, std::vector<UniqueFd> fds,
                                      ACCESS_MASK access, DWORD* error) {
    std::shared_ptr<KernelObject> object;
    switch (record.kind) {
        case TransferKind::Event:
            object = EventObject::Rebuild(record, std::move(fds), access);
            break;
        case TransferKind::Section:
            object = SectionObject::Rebuild(record, std::move(fds), access);
            break;
        case TransferKind::Process:
            object = ProcessObject::Rebuild(record, std::move(fds), access);
            break;
    }
    if (!object) *error = ERROR_INVALID_HANDLE;
    return object;
}

}  // namespace qw::transfer

using namespace qw;

namespace {

std::shared_ptr<KernelObject> DuplicateOwn(HANDLE source, DWORD access, DWORD options) {
    const bool same = (options & DUPLICATE_SAME_ACCESS) != 0;
    if (source == HANDLE(-1))
        return std::make_shared<ProcessObject>(ProcessState::Self(),
                                               same ? PROCESS_ALL_ACCESS : access);
    if (source == HANDLE(-2))
        return std::make_shared<LocalThread>(ThreadState::Current(),
                                             same ? THREAD_ALL_ACCESS : access);
    auto object = handles::GetAny(source);
    if (!object) return nullptr;
    auto duplicable = std::dynamic_pointer_cast<Duplicable>(object);
    if (duplicable && !same) return duplicable->WithAccess(access);
    return object;  // the same object: both handles share its state, as on Windows
}

}  // namespace

BOOL WINAPI DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle,
                            HANDLE hTargetProcessHandle, LPHANDLE lpTargetHandle,
                            DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwOptions) {
    if (RefusesInheritance("DuplicateHandle", nullptr, bInheritHandle)) return FALSE;
    auto source = processes::Get(hSourceProcessHandle);
    if (!source) return FALSE;
    auto target = processes::Get(hTargetProcessHandle);
    if (!target) return FALSE;
    if (!processes::Allows(*source, PROCESS_DUP_HANDLE) ||
        !processes::Allows(*target, PROCESS_DUP_HANDLE))
        return FALSE;
    if (!target->State().IsSelf()) {
        RefuseUnsupported("DuplicateHandle: a handle put into another process");
        return FALSE;
    }
    std::shared_ptr<KernelObject> copy;
    if (source->State().IsSelf()) {
        copy = DuplicateOwn(hSourceHandle, dwDesiredAccess, dwOptions);
        if (!copy) return FALSE;
        if ((dwOptions & DUPLICATE_CLOSE_SOURCE) && hSourceHandle != HANDLE(-1) &&
            hSourceHandle != HANDLE(-2))
            handles::Remove(hSourceHandle);
    } else {
        processes::RegisterSelf();  // the source serves processes of its machine only
        transfer::Request request{static_cast<uint32_t>(hSourceHandle), dwDesiredAccess, dwOptions};
        DWORD error = 0;
        const ProcessState& state = source->State();
        copy = transfer::Fetch(state.Pid(), state.StartTime(), state.PidFd(), request, &error);
        if (!copy) {
            SetLastError(error);
            return FALSE;
        }
    }
    if (lpTargetHandle != nullptr) *lpTargetHandle = handles::Insert(std::move(copy));
    return TRUE;
}
