// The machine's batteries as battery-class devices: the interface path that the
// device installer gives for each and that CreateFileA opens.
#pragma once

#include <cstdint>
#include <string>

namespace qw::machine {

// "\\?\acpi#pnp0c0a#N#{72631e54-78a4-11d0-bcf7-00aa00b7b32a}" for the battery in slot N,
// an ACPI control-method battery as Windows names its interface.
std::string BatteryInterfacePath(uint32_t slot);
// The device instance, "ACPI\PNP0C0A\N".
std::string BatteryInstanceId(uint32_t slot);

}  // namespace qw::machine
