#include "kernel/SystemFacts.h"

#include "kernel/CodePage.h"

namespace qw {

const MachineConfig& MachineConfigOrDefault() {
    if (Machine* m = Machine::TryCurrent()) return m->Config();
    // An empty machine.ini reads as the default notebook.
    static const MachineConfig defaults = MachineConfig::Parse("", "default machine.ini");
    return defaults;
}

OsVersion CurrentOsVersion() {
    const MachineConfig& c = MachineConfigOrDefault();
    OsVersion v;
    // Choices are accepted in any case.
    v.nt = ToLowerAscii(c.Text("os", "platform")) != "windows";
    v.major = static_cast<DWORD>(c.Integer("os", "major"));
    v.minor = static_cast<DWORD>(c.Integer("os", "minor"));
    v.build = static_cast<DWORD>(c.Integer("os", "build"));
    v.servicePack = c.Text("os", "service_pack");
    v.servicePackMajor = static_cast<WORD>(c.Integer("os", "service_pack_major"));
    v.server = ToLowerAscii(c.Text("os", "product_type")) == "server";
    return v;
}

std::string UserNameAnsi() {
    return codepage::Utf8ToAnsi(MachineConfigOrDefault().Text("user", "name"));
}

std::string ComputerNameAnsi() {
    return codepage::FoldAnsi(
        codepage::Utf8ToAnsi(MachineConfigOrDefault().Text("os", "computer_name")));
}

}  // namespace qw
