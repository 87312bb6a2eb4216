// Event objects. An unnamed event is an eventfd; a named one is a FIFO of the machine's
// namespace (NamedObject.h), so that every process of the machine that opens the name
// shares it. Either way the descriptor is readable exactly while the event is signalled:
// SetEvent adds to it, ResetEvent drains it, and a wait on an auto-reset event drains it,
// so that one waiter wins however many SetEvent calls came before.
#pragma once

#include <wintypes.h>

#include <memory>

#include "kernel/HandleTransfer.h"
#include "kernel/NamedObject.h"
#include "kernel/UniqueFd.h"
#include "kernel/Waitable.h"

namespace qw {

// The event itself, shared by every handle to it in this process.
class EventCore {
public:
    static std::shared_ptr<EventCore> MakeUnnamed(bool manualReset, bool initialState);
    EventCore(bool manualReset, UniqueFd eventFd);
    EventCore(bool manualReset, std::shared_ptr<NamedObject> named);

    bool ManualReset() const { return manual_; }
    int Fd() const { return named_ ? named_->Fd() : fd_.get(); }
    const std::shared_ptr<NamedObject>& Named() const { return named_; }
    void Set();
    // Empties the descriptor; true when the event was signalled.
    bool Drain();

private:
    bool manual_;
    UniqueFd fd_;                         // unnamed: an eventfd
    std::shared_ptr<NamedObject> named_;  // named: its FIFO
};

class EventObject : public Waitable, public Duplicable {
public:
    EventObject(std::shared_ptr<EventCore> core, ACCESS_MASK access)
        : core_(std::move(core)), access_(access) {}

    EventCore& Core() const { return *core_; }

    int PollFd() const override { return core_->Fd(); }
    bool TryAcquire() override;
    void Unacquire() override;
    bool MayWait() const override;

    std::shared_ptr<KernelObject> WithAccess(ACCESS_MASK access) const override;
    ACCESS_MASK Access() const override { return access_; }
    bool Describe(TransferRecord* record, std::vector<int>* fds) const override;

    static std::shared_ptr<KernelObject> Rebuild(const TransferRecord& record,
                                                 std::vector<UniqueFd> fds, ACCESS_MASK access);

private:
    std::shared_ptr<EventCore> core_;
    ACCESS_MASK access_;
};

}  // namespace qw
