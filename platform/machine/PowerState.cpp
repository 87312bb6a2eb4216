#include "machine/PowerState.h"

#include <winerror.h>

#include "kernel/Machine.h"
#include "machine/MachineLink.h"
#include "machine/PowerKeys.h"
#include "machine/PowerRegistry.h"

namespace qw::power {

LONG ReadSystemPolicy(Side side, SYSTEM_POWER_POLICY* out) {
    return Read(HKEY_LOCAL_MACHINE, kInForce, side == Side::kAc ? kPolicyAc : kPolicyDc, out);
}

LONG WriteSystemPolicy(Side side, const SYSTEM_POWER_POLICY& policy) {
    return Write(HKEY_LOCAL_MACHINE, kInForce, side == Side::kAc ? kPolicyAc : kPolicyDc, policy);
}

LONG ReadProcessorPolicy(Side side, PROCESSOR_POWER_POLICY* out) {
    return Read(HKEY_LOCAL_MACHINE, kInForce,
                side == Side::kAc ? kProcessorPolicyAc : kProcessorPolicyDc, out);
}

LONG WriteProcessorPolicy(Side side, const PROCESSOR_POWER_POLICY& policy) {
    return Write(HKEY_LOCAL_MACHINE, kInForce,
                 side == Side::kAc ? kProcessorPolicyAc : kProcessorPolicyDc, policy);
}

Side PresentSide() {
    // The desktop's facts, read from its shared page: the power source changes while
    // programs run, and the file may not have it yet.
    desktop::proto::HardwareFacts facts;
    if (machine::Facts(&facts)) return facts.acLine == 0 ? Side::kDc : Side::kAc;
    Machine* m = Machine::TryCurrent();
    if (m == nullptr) return Side::kAc;
    try {
        Machine fresh(m->Dir());  // the power source changes while programs run
        return fresh.Config().Text("power", "ac") == "battery" ? Side::kDc : Side::kAc;
    } catch (const std::exception&) {
        return Side::kAc;
    }
}

LONG ReadInForce(InForce* out) {
    if (LONG rc = ReadSystemPolicy(Side::kAc, &out->ac)) return rc;
    if (LONG rc = ReadSystemPolicy(Side::kDc, &out->dc)) return rc;
    out->hasProcessor = ReadProcessorPolicy(Side::kAc, &out->processorAc) == ERROR_SUCCESS &&
                        ReadProcessorPolicy(Side::kDc, &out->processorDc) == ERROR_SUCCESS;
    return ERROR_SUCCESS;
}

}  // namespace qw::power
