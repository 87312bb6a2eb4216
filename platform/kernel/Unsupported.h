// What the stand-in does not do is refused with ERROR_NOT_SUPPORTED rather than pretended,
// and never silently: each refusal is one line of the machine's platform.log
// (kernel/MachineLog.h) that names the call and what was refused,
//
//     2026-12-18 15:09:17.123 pid=4242 AQWMain.exe unsupported CreateProcessA: CREATE_SUSPENDED
//
// No machine, no line; the refusal stands all the same.
#pragma once

#include <wintypes.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace qw {

// Writes the line and sets the last error to ERROR_NOT_SUPPORTED. Never throws.
void RefuseUnsupported(std::string_view what);
// Writes the line and returns ERROR_NOT_SUPPORTED with the last error left alone, for calls
// that return their error (the registry's LONG, a Fail(error) helper, a reply's error).
DWORD UnsupportedError(std::string_view what);

struct FlagName {
    DWORD flag;
    const char* name;
};
// The bits of `flags` by name, "CREATE_SUSPENDED | DEBUG_PROCESS", and any bits the table
// does not name as one hexadecimal number after them.
std::string FlagNames(DWORD flags, std::initializer_list<FlagName> names);

}  // namespace qw
