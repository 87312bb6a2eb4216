// The machine's hardware: its facts, changes to them, the hardware library's calls
// and their record, the load script.
#include <winerror.h>

#include "desktop/server/Desktop.h"
#include "desktop/server/Handlers.h"
#include "desktop/server/HardwareLibrary.h"

namespace qw::desktop::server {
namespace {

constexpr size_t kMaxChanges = 64;
constexpr size_t kMaxSettingText = 4096;

}  // namespace

Verdict Handle(Client& sender, const proto::MachineFactsRequest&, proto::MachineFactsReply& reply) {
    reply.facts = sender.desktop.machine.Facts();
    return Verdict::Ok;
}

namespace {

// Applies a MachineChange: false to drop a request no honest client sends.
bool ApplyChange(Client& sender, const std::vector<proto::SettingChange>& changes, uint32_t* error,
                 std::string* reason, bool* powerChangedOut, bool* asleep) {
    if (changes.size() > kMaxChanges) return false;
    for (const proto::SettingChange& c : changes)
        if (c.key.size() > kMaxSettingText || c.value.size() > kMaxSettingText) return false;
    MachineState& machine = sender.desktop.machine;
    bool powerChanged = false;
    if (!machine.Change(changes, reason, &powerChanged)) {
        *error = ERROR_INVALID_PARAMETER;
        return true;
    }
    *powerChangedOut = powerChanged;
    *asleep = machine.Asleep();
    if (powerChanged) machine.NotePowerChange();
    for (const proto::SettingChange& c : changes)
        sender.desktop.log.Write(sender.Name() + " set " + c.key +
                                 (c.remove ? " removed" : " = " + c.value));
    return true;
}

}  // namespace

Verdict Handle(Client& sender, const proto::MachineChangeRequest& request,
               proto::MachineChangeReply& reply) {
    return ApplyChange(sender, request.changes, &reply.error, &reply.reason, &reply.powerChanged,
                       &reply.asleep)
               ? Verdict::Ok
               : Verdict::Drop;
}

Verdict Handle(Client& sender, const proto::MachineChangeWithFactsRequest& request,
               proto::MachineChangeWithFactsReply& reply) {
    reply.before = sender.desktop.machine.Facts();
    if (!ApplyChange(sender, request.changes, &reply.error, &reply.reason, &reply.powerChanged,
                     &reply.asleep))
        return Verdict::Drop;
    reply.after = sender.desktop.machine.Facts();
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::HardwareCallRequest& request,
               proto::HardwareCallReply& reply) {
    const HardwareEntry* entry = FindHardwareEntry(request.entry);
    // The library sends only its own entry points, each with its own arguments.
    if (entry == nullptr || request.args.size() != entry->args) return Verdict::Drop;
    reply.result =
        CallHardware(sender.desktop.machine, sender.pid, *entry, request.args, &reply.out);
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::HardwareCallsRequest& request,
               proto::HardwareCallsReply& reply) {
    reply.calls = sender.desktop.machine.CallsAfter(request.after);
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::LoadSampleRequest&, proto::LoadSampleReply& reply) {
    reply.scripted = sender.desktop.machine.NextLoad(&reply.load);
    return Verdict::Ok;
}

}  // namespace qw::desktop::server
