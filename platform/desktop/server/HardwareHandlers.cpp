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

Verdict Handle(Client& sender, const proto::MachineFactsShareRequest&,
               proto::MachineFactsShareReply& reply) {
    int fd = sender.desktop.machine.SharedFactsFd();
    reply.shared = fd >= 0;
    if (fd >= 0) sender.ShareFd(fd);
    return Verdict::Ok;
}

namespace {

// Applies a MachineChange; Misbehaved for a request no honest client sends.
Verdict ApplyChange(Client& sender, const std::vector<proto::SettingChange>& changes,
                    uint32_t* error, std::string* reason, bool* powerChangedOut, bool* asleep) {
    if (changes.size() > kMaxChanges)
        return Misbehaved(std::to_string(changes.size()) + " changes, more than " +
                          std::to_string(kMaxChanges));
    for (const proto::SettingChange& c : changes)
        if (c.key.size() > kMaxSettingText || c.value.size() > kMaxSettingText)
            return Misbehaved("a setting longer than " + std::to_string(kMaxSettingText) +
                              " bytes");
    MachineState& machine = sender.desktop.machine;
    bool powerChanged = false;
    if (!machine.Change(changes, reason, &powerChanged)) {
        *error = ERROR_INVALID_PARAMETER;
        return Verdict::Ok;
    }
    *powerChangedOut = powerChanged;
    *asleep = machine.Asleep();
    if (powerChanged) machine.NotePowerChange();
    for (const proto::SettingChange& c : changes)
        sender.desktop.log.Write(sender.Name() + " set " + c.key +
                                 (c.remove ? " removed" : " = " + c.value));
    return Verdict::Ok;
}

}  // namespace

Verdict Handle(Client& sender, const proto::MachineChangeRequest& request,
               proto::MachineChangeReply& reply) {
    return ApplyChange(sender, request.changes, &reply.error, &reply.reason, &reply.powerChanged,
                       &reply.asleep);
}

Verdict Handle(Client& sender, const proto::MachineChangeWithFactsRequest& request,
               proto::MachineChangeWithFactsReply& reply) {
    reply.before = sender.desktop.machine.Facts();
    Verdict verdict = ApplyChange(sender, request.changes, &reply.error, &reply.reason,
                                  &reply.powerChanged, &reply.asleep);
    if (verdict.Dropped()) return verdict;
    reply.after = sender.desktop.machine.Facts();
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::HardwareCallRequest& request,
               proto::HardwareCallReply& reply) {
    const HardwareEntry* entry = FindHardwareEntry(request.entry);
    // The library sends only its own entry points, each with its own arguments.
    if (entry == nullptr) return Misbehaved("no entry point " + request.entry);
    if (request.args.size() != entry->args)
        return Misbehaved(request.entry + " takes " + std::to_string(entry->args) +
                          " arguments, not " + std::to_string(request.args.size()));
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
