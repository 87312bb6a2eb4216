// This process's link to its machine's hardware: one control connection to the
// desktop (desktopd, or the in-process desktop when none runs), without a message
// queue, shared by the process's threads one request at a time. A device call or a
// hardware-library call therefore never gives the calling thread a queue, as on
// Windows, where drivers know nothing of window stations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/protocol/PowerTransitions.h"
#include "desktop/protocol/Protocol.h"

namespace qw::machine {

namespace proto = desktop::proto;

// Each is false when the desktop cannot be reached (a lost desktopd is dialled
// once more before giving up).
bool Facts(proto::HardwareFacts* facts);
bool Change(const std::vector<proto::SettingChange>& changes, proto::MachineChangeReply* reply);
// The same, with the facts just before and after the change.
bool ChangeSeen(const std::vector<proto::SettingChange>& changes,
                proto::MachineChangeWithFactsReply* reply);
bool Transition(uint32_t op, proto::PowerTransitionReply* reply);
bool CallHardware(const std::string& entry, const std::vector<int64_t>& args,
                  proto::HardwareCallReply* reply);
bool HardwareCalls(uint64_t after, std::vector<proto::HardwareCallRecord>* calls);
bool NextLoad(proto::LoadSampleReply* reply);
// The machine's clock (areas/Time.def): op, with the speed, the advance or the
// monitor's state it takes.
bool ClockControl(const proto::ClockControlRequest& request, proto::ClockFacts* clock);

}  // namespace qw::machine
