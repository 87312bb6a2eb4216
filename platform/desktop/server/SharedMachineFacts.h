// The server's side of the published hardware facts (protocol/SharedMachineFacts.h):
// a memfd mapped read-write here and handed to clients as a read-only descriptor.
#pragma once

#include "desktop/protocol/Protocol.h"
#include "desktop/protocol/SharedMachineFacts.h"
#include "desktop/protocol/Wire.h"

namespace qw::desktop::server {

class SharedMachineFactsPage {
public:
    SharedMachineFactsPage();  // throws std::runtime_error when the memory cannot be made
    ~SharedMachineFactsPage();
    SharedMachineFactsPage(const SharedMachineFactsPage&) = delete;
    SharedMachineFactsPage& operator=(const SharedMachineFactsPage&) = delete;

    int ReadOnlyFd() const { return readOnlyFd_; }
    // Facts too large for the page are not published: readers then ask the server.
    void Publish(const proto::HardwareFacts& facts, const IniStamp& ini);

private:
    SharedMachineFacts* page_ = nullptr;
    int fd_ = -1;
    int readOnlyFd_ = -1;
};

}  // namespace qw::desktop::server
