// The facts of this process's machine that the system functions report: its
// machine.ini, and the Windows version it runs.
#pragma once

#include <wintypes.h>

#include <string>

#include "kernel/Machine.h"

namespace qw {

// machine.ini of this process's machine, or the default notebook's when the machine
// cannot be found (a system function never throws).
const MachineConfig& MachineConfigOrDefault();

struct OsVersion {
    bool nt = true;  // the NT family; false: the 98 family
    DWORD major = 0;
    DWORD minor = 0;
    DWORD build = 0;
    std::string servicePack;  // machine.ini's text ("Service Pack 2", "A")
    WORD servicePackMajor = 0;
    bool server = false;

    bool NtAtLeast(DWORD ntMajor, DWORD ntMinor) const {
        return nt && (major > ntMajor || (major == ntMajor && minor >= ntMinor));
    }
};

OsVersion CurrentOsVersion();

// The logged-on user's name and the computer's (upper case, as Windows keeps the
// NetBIOS name), in the ANSI code page; machine.ini holds them in UTF-8.
std::string UserNameAnsi();
std::string ComputerNameAnsi();

}  // namespace qw
