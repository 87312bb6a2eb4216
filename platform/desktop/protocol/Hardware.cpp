#include "desktop/protocol/Hardware.h"

#include "desktop/protocol/Protocol.h"

namespace qw::desktop::proto {

bool ControlMayAsk(uint16_t code) {
    switch (static_cast<Code>(code)) {
        case Code::Status:
        case Code::Shutdown:
        case Code::ListWindows:
        case Code::MachineFacts:
        case Code::MachineChange:
        case Code::PowerTransition:
        case Code::HardwareCall:
        case Code::HardwareCalls:
        case Code::LoadSample:
        case Code::MachineChangeWithFacts:
            return true;
        default:
            return false;
    }
}

}  // namespace qw::desktop::proto
