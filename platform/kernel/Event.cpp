// CreateEventA, SetEvent and ResetEvent.
#include "kernel/Event.h"

#include <errhandlingapi.h>
#include <fcntl.h>
#include <synchapi.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <winerror.h>

#include <cerrno>
#include <cstring>

#include "kernel/HandleInheritance.h"

namespace qw {
namespace fs = std::filesystem;

namespace {

constexpr const char* kManual = "event manual";
constexpr const char* kAuto = "event auto";

HANDLE InsertEvent(std::shared_ptr<EventCore> core, ACCESS_MASK access) {
    transfer::ServeHandles();
    return handles::Insert(std::make_shared<EventObject>(std::move(core), access));
}

int MakeFifo(const fs::path& file, bool initialState, DWORD* error) {
    if (mkfifo(file.c_str(), 0600) != 0) {
        *error = ERROR_ACCESS_DENIED;
        return -1;
    }
    // Read and write on one descriptor: opening never blocks, and the FIFO keeps its
    // contents while any process has it open.
    int fd = open(file.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = ERROR_ACCESS_DENIED;
        return -1;
    }
    if (initialState) {
        char one = 1;
        (void)!write(fd, &one, 1);
    }
    return fd;
}

}  // namespace

std::shared_ptr<EventCore> EventCore::MakeUnnamed(bool manualReset, bool initialState) {
    UniqueFd fd(eventfd(initialState ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!fd) return nullptr;
    return std::make_shared<EventCore>(manualReset, std::move(fd));
}

EventCore::EventCore(bool manualReset, UniqueFd eventFd)
    : manual_(manualReset), fd_(std::move(eventFd)) {}

EventCore::EventCore(bool manualReset, std::shared_ptr<NamedObject> named)
    : manual_(manualReset), named_(std::move(named)) {}

void EventCore::Set() {
    // A full counter or FIFO is still signalled, so a refused write changes nothing.
    if (named_) {
        char one = 1;
        (void)!write(named_->Fd(), &one, 1);
    } else {
        uint64_t one = 1;
        (void)!write(fd_.get(), &one, sizeof one);
    }
}

bool EventCore::Drain() {
    if (named_) {
        bool any = false;
        char buffer[4096];
        ssize_t n;
        while ((n = read(named_->Fd(), buffer, sizeof buffer)) > 0) any = true;
        return any;
    }
    uint64_t count = 0;
    return read(fd_.get(), &count, sizeof count) == static_cast<ssize_t>(sizeof count);
}

bool EventObject::TryAcquire() {
    if (core_->ManualReset()) return wait::IsReadable(core_->Fd());
    return core_->Drain();
}

void EventObject::Unacquire() {
    if (!core_->ManualReset()) core_->Set();
}

bool EventObject::MayWait() const {
    return (access_ & SYNCHRONIZE) != 0;
}

std::shared_ptr<KernelObject> EventObject::WithAccess(ACCESS_MASK access) const {
    return std::make_shared<EventObject>(core_, access);
}

bool EventObject::Describe(TransferRecord* record, std::vector<int>* fds) const {
    record->kind = TransferKind::Event;
    record->flags = core_->ManualReset() ? 1 : 0;
    if (const auto& named = core_->Named()) {
        std::strncpy(record->name, named->Key().c_str(), sizeof record->name - 1);
        fds->push_back(named->Fd());
        fds->push_back(named->HoldFd());
    } else {
        fds->push_back(core_->Fd());
    }
    return true;
}

std::shared_ptr<KernelObject> EventObject::Rebuild(const TransferRecord& record,
                                                   std::vector<UniqueFd> fds, ACCESS_MASK access) {
    bool manual = (record.flags & 1) != 0;
    std::shared_ptr<EventCore> core;
    if (record.name[0] != '\0') {
        if (fds.size() != 2) return nullptr;
        auto named = NamedObject::Adopt(NamedObject::Kind::Event, record.name, std::move(fds[0]),
                                        std::move(fds[1]));
        if (!named) return nullptr;
        core = std::make_shared<EventCore>(manual, std::move(named));
    } else {
        if (fds.size() != 1) return nullptr;
        core = std::make_shared<EventCore>(manual, std::move(fds[0]));
    }
    transfer::ServeHandles();
    return std::make_shared<EventObject>(std::move(core), access);
}

}  // namespace qw

using namespace qw;

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                           BOOL bInitialState, LPCSTR lpName) {
    if (RefusesInheritance(lpEventAttributes)) return nullptr;
    if (lpName == nullptr || lpName[0] == '\0') {
        auto core = EventCore::MakeUnnamed(bManualReset != FALSE, bInitialState != FALSE);
        if (!core) {
            SetLastError(ERROR_NO_SYSTEM_RESOURCES);
            return nullptr;
        }
        HANDLE h = InsertEvent(std::move(core), EVENT_ALL_ACCESS);
        SetLastError(ERROR_SUCCESS);
        return h;
    }
    std::string key;
    DWORD error = 0;
    if (!NamedObject::KeyOf(lpName, &key, &error)) {
        SetLastError(error);
        return nullptr;
    }
    bool existed = false;
    bool initial = bInitialState != FALSE;
    auto named = NamedObject::Create(
        NamedObject::Kind::Event, key, bManualReset ? kManual : kAuto,
        [initial](const fs::path& file, DWORD* e) { return MakeFifo(file, initial, e); }, &existed,
        &error);
    if (!named) {
        SetLastError(error);
        return nullptr;
    }
    // An existing event keeps its own kind; the caller's flags apply to a new one only.
    bool manual = named->Description() == kManual;
    HANDLE h = InsertEvent(std::make_shared<EventCore>(manual, std::move(named)), EVENT_ALL_ACCESS);
    // Windows clears the last error when it made the event.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

namespace {

std::shared_ptr<EventObject> ModifiableEvent(HANDLE hEvent) {
    auto event = handles::Get<EventObject>(hEvent);
    if (event && (event->Access() & EVENT_MODIFY_STATE) == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return event;
}

}  // namespace

BOOL WINAPI SetEvent(HANDLE hEvent) {
    auto event = ModifiableEvent(hEvent);
    if (!event) return FALSE;
    event->Core().Set();
    return TRUE;
}

BOOL WINAPI ResetEvent(HANDLE hEvent) {
    auto event = ModifiableEvent(hEvent);
    if (!event) return FALSE;
    event->Core().Drain();
    return TRUE;
}
