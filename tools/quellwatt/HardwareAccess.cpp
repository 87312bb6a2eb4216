#include "HardwareAccess.h"

#include "Command.h"
#include "DesktopVerbs.h"
#include "desktop/client/DesktopConnector.h"
#include "desktop/server/MachineState.h"
#include "kernel/Machine.h"
#include "machine/MachineLink.h"
#include "machine/RunningMachine.h"

namespace qw::cli {

HardwareAccess::HardwareAccess() {
    std::string dir = RequireMachineDir();
    if (!desktop::DesktopConnector::Get().RequireServer())
        offline_ = std::make_unique<desktop::server::MachineState>(Machine(dir).IniPath());
}

HardwareAccess::~HardwareAccess() = default;

proto::HardwareFacts HardwareAccess::Facts() {
    if (offline_) return offline_->Facts();
    proto::HardwareFacts facts;
    if (!machine::Facts(&facts)) throw Failure("the machine's desktop does not answer");
    return facts;
}

void HardwareAccess::Change(const std::vector<proto::SettingChange>& changes) {
    if (offline_) {
        std::string reason;
        bool powerChanged = false;
        if (!offline_->Change(changes, &reason, &powerChanged)) throw Failure(reason);
        return;
    }
    machine::Outcome outcome = machine::ChangeRunning(changes);
    if (!outcome.ok) throw Failure(outcome.message);
}

void HardwareAccess::RequireRunning(const std::string& what) const {
    if (offline_)
        throw Failure(what + " needs the running machine (quellwatt machine boot starts it)");
}

std::string SourceName(uint32_t acLine) {
    return acLine == 1 ? "mains" : acLine == 0 ? "battery" : "unknown";
}

std::string BatteryLine(const proto::BatteryFacts& b) {
    uint64_t percent = b.fullCapacity == 0 ? 0 : uint64_t(b.remaining) * 100 / b.fullCapacity;
    return "battery " + std::to_string(b.slot) + ": " + std::to_string(percent) + " % (" +
           std::to_string(b.remaining) + " of " + std::to_string(b.fullCapacity) + " mWh), " +
           std::to_string(b.voltage) + " mV, rate " + std::to_string(b.rate) + " mW";
}

}  // namespace qw::cli
