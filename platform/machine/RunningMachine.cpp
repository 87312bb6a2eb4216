#include "machine/RunningMachine.h"

#include "kernel/Hex.h"
#include "machine/Broadcast.h"
#include "machine/EmulatedOs.h"
#include "machine/MachineLink.h"
#include "machine/SystemPowerStatus.h"
#include "machine/VisualStyle.h"

namespace qw::machine {
namespace {

constexpr const char* kUnreachable = "the machine's desktop does not answer";

Outcome Fail(const std::string& message) {
    return {false, message};
}

void TellPowerStatus() {
    proto::HardwareFacts facts;
    std::string details;
    if (Facts(&facts)) {
        const char* source = facts.acLine == 1   ? "mains"
                             : facts.acLine == 0 ? "battery"
                                                 : "unknown";
        int charge = CombinedPercent(facts);
        details = std::string("source=") + source +
                  " charge=" + (charge < 0 ? std::string("none") : std::to_string(charge));
    }
    BroadcastPower(PBT_APMPOWERSTATUSCHANGE, 0, details);
}

Outcome Wake(uint32_t op, WPARAM event) {
    proto::PowerTransitionReply reply;
    if (!Transition(op, &reply)) return Fail(kUnreachable);
    if (reply.error != 0) return Fail(reply.reason);
    BroadcastPower(event, 0);
    if (reply.pending) TellPowerStatus();
    return {};
}

}  // namespace

Outcome ChangeRunning(const std::vector<proto::SettingChange>& changes) {
    proto::MachineChangeWithFactsReply reply;
    if (!ChangeSeen(changes, &reply)) return Fail(kUnreachable);
    if (reply.error != 0) return Fail(reply.reason);
    if (reply.powerChanged && !reply.asleep) TellPowerStatus();
    if (!reply.asleep) ActOnChange(reply.before, reply.after);
    std::vector<std::string> keys;
    for (const proto::SettingChange& c : changes) keys.push_back(c.key);
    if (ChangesVisualStyle(keys)) BroadcastThemeChanged();
    return {};
}

Outcome Suspend() {
    return Suspend(false, true);
}

Outcome Suspend(bool hibernate, bool ask) {
    proto::PowerTransitionReply reply;
    if (!Transition(hibernate ? proto::kPowerQueryHibernate : proto::kPowerQuerySuspend, &reply))
        return Fail(kUnreachable);
    if (reply.error != 0) return Fail(reply.reason);
    if (ask) {
        // lParam bit 0: the programs may ask their user (a suspend the user asked for).
        BroadcastResult query = BroadcastPower(PBT_APMQUERYSUSPEND, 1);
        if (query.deniedBy) {
            BroadcastPower(PBT_APMQUERYSUSPENDFAILED, 0);
            Outcome refused =
                Fail("the suspend was refused by window " + Hex(query.deniedBy.value) + " (pid " +
                     std::to_string(query.deniedByPid) + ")");
            refused.refused = true;
            return refused;
        }
    }
    if (!Transition(hibernate ? proto::kPowerHibernate : proto::kPowerSuspend, &reply))
        return Fail(kUnreachable);
    if (reply.error != 0) return Fail(reply.reason);
    BroadcastPower(PBT_APMSUSPEND, 0);
    return {};
}

Outcome Resume() {
    return Wake(proto::kPowerResume, PBT_APMRESUMESUSPEND);
}

Outcome ResumeCritical() {
    return Wake(proto::kPowerResumeCritical, PBT_APMRESUMECRITICAL);
}

}  // namespace qw::machine
