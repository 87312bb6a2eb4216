// Sections backed by the paging file. An unnamed section is a memfd; a named one is a file
// of the machine's namespace (NamedObject.h), so that the processes of the machine that
// open the name map the same memory. A view keeps its section alive after the last handle
// is closed, as on Windows.
#pragma once

#include <wintypes.h>

#include <cstdint>
#include <memory>

#include "kernel/HandleTransfer.h"
#include "kernel/NamedObject.h"
#include "kernel/UniqueFd.h"

namespace qw {

// The section itself, shared by its handles and views in this process.
class SectionCore {
public:
    SectionCore(uint64_t size, DWORD protect, UniqueFd memory)
        : size_(size), protect_(protect), memory_(std::move(memory)) {}
    SectionCore(uint64_t size, DWORD protect, std::shared_ptr<NamedObject> named)
        : size_(size), protect_(protect), named_(std::move(named)) {}

    uint64_t Size() const { return size_; }
    DWORD Protect() const { return protect_; }  // PAGE_READONLY, PAGE_READWRITE ...
    int Fd() const { return named_ ? named_->Fd() : memory_.get(); }
    const std::shared_ptr<NamedObject>& Named() const { return named_; }

private:
    uint64_t size_;
    DWORD protect_;
    UniqueFd memory_;
    std::shared_ptr<NamedObject> named_;
};

class SectionObject : public KernelObject, public Duplicable {
public:
    SectionObject(std::shared_ptr<SectionCore> core, ACCESS_MASK access)
        : core_(std::move(core)), access_(access) {}
    const std::shared_ptr<SectionCore>& Core() const { return core_; }

    std::shared_ptr<KernelObject> WithAccess(ACCESS_MASK access) const override {
        return std::make_shared<SectionObject>(core_, access);
    }
    ACCESS_MASK Access() const override { return access_; }
    bool Describe(TransferRecord* record, std::vector<int>* fds) const override;
    static std::shared_ptr<KernelObject> Rebuild(const TransferRecord& record,
                                                 std::vector<UniqueFd> fds, ACCESS_MASK access);

private:
    std::shared_ptr<SectionCore> core_;
    ACCESS_MASK access_;
};

}  // namespace qw
