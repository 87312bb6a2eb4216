// The machine's hardware as the command line reaches it: through the machine's
// desktop while it runs (a change there reaches the programs, as power broadcasts),
// else machine.ini itself, checked the same way.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desktop/protocol/Protocol.h"

namespace qw::desktop::server {
class MachineState;
}

namespace qw::cli {

namespace proto = desktop::proto;

class HardwareAccess {
public:
    HardwareAccess();  // Failure when there is no machine
    ~HardwareAccess();

    bool Running() const { return !offline_; }
    proto::HardwareFacts Facts();
    // All or nothing; Failure naming the refused setting.
    void Change(const std::vector<proto::SettingChange>& changes);
    // Failure unless the machine runs: what only a running machine can do.
    void RequireRunning(const std::string& what) const;

private:
    std::unique_ptr<desktop::server::MachineState> offline_;
};

// "battery" and what a change of it says, shared by the verbs.
std::string SourceName(uint32_t acLine);
std::string BatteryLine(const proto::BatteryFacts& b);

}  // namespace qw::cli
