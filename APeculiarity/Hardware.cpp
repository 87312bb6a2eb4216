#include "Hardware.h"

#include "machine/MachineLink.h"

namespace apec {

int Call(const char* entry, const std::vector<int64_t>& args, std::vector<int64_t>* out,
         size_t outCount) {
    qw::machine::proto::HardwareCallReply reply;
    if (!qw::machine::CallHardware(entry, args, &reply)) return 0;
    // A success hands back every value the caller waits for, or it counts as none.
    if (reply.result != 0 && reply.out.size() != outCount) return 0;
    *out = std::move(reply.out);
    return reply.result;
}

}  // namespace apec
