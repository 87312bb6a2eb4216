#include "machine/WindowsFamily.h"

namespace qw::power {
namespace {

bool IsNt(const MachineConfig& c) {
    return c.Text("os", "platform") == "nt";
}

long long Version(const MachineConfig& c) {
    return c.Integer("os", "major") * 100 + c.Integer("os", "minor");
}

template <class Test>
bool OfCurrent(Test test) {
    Machine* m = Machine::TryCurrent();
    return m != nullptr && test(m->Config());
}

}  // namespace

bool IsWindows9x(const MachineConfig& c) {
    return !IsNt(c);
}
bool HasPowerInformation(const MachineConfig& c) {
    return IsNt(c) && Version(c) >= 500;
}
bool HasProcessorSchemes(const MachineConfig& c) {
    return IsNt(c) && Version(c) >= 501;
}

bool MachineIsWindows9x() {
    return OfCurrent(IsWindows9x);
}
bool MachineHasPowerInformation() {
    return OfCurrent(HasPowerInformation);
}
bool MachineHasProcessorSchemes() {
    return OfCurrent(HasProcessorSchemes);
}

}  // namespace qw::power
