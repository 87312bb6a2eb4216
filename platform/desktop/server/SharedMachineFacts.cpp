#include "desktop/server/SharedMachineFacts.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace qw::desktop::server {

SharedMachineFactsPage::SharedMachineFactsPage() {
    fd_ = memfd_create("qw-desktop-hardware", MFD_CLOEXEC);
    if (fd_ < 0 || ftruncate(fd_, sizeof(SharedMachineFacts)) != 0)
        throw std::runtime_error(std::string("shared hardware facts: ") + std::strerror(errno));
    void* p = mmap(nullptr, sizeof(SharedMachineFacts), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (p == MAP_FAILED)
        throw std::runtime_error(std::string("shared hardware facts: ") + std::strerror(errno));
    page_ = static_cast<SharedMachineFacts*>(p);
    page_->magic.store(kFactsMagic, std::memory_order_release);
    // A second open of the memfd, read-only, so that no client can write the facts.
    std::string self = "/proc/self/fd/" + std::to_string(fd_);
    readOnlyFd_ = open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (readOnlyFd_ < 0)
        throw std::runtime_error(std::string("shared hardware facts: ") + std::strerror(errno));
}

SharedMachineFactsPage::~SharedMachineFactsPage() {
    if (page_ != nullptr) munmap(page_, sizeof(SharedMachineFacts));
    if (fd_ >= 0) close(fd_);
    if (readOnlyFd_ >= 0) close(readOnlyFd_);
}

void SharedMachineFactsPage::Publish(const proto::HardwareFacts& facts, const IniStamp& ini) {
    std::string encoded;
    proto::Writer w(encoded);
    proto::Visit(facts, w);
    // Too large to publish: an empty stamp makes every reader ask the server.
    if (encoded.size() > kMaxFactsBytes) {
        page_->Store({}, IniStamp{});
        return;
    }
    page_->Store(encoded, ini);
}

}  // namespace qw::desktop::server
