// What a program file is: a program of this machine (an ELF executable for this processor),
// and the subsystem it was built for (qwsubsystem.h).
#pragma once

#include <wintypes.h>

#include <filesystem>

namespace qw::programs {

// ERROR_SUCCESS for a program this machine runs; ERROR_BAD_EXE_FORMAT for anything else (a
// library, a script, a text file, another processor's program: none of them is ever run);
// ERROR_ACCESS_DENIED for a program that may not be executed.
DWORD CheckProgram(const std::filesystem::path& file);

// Whether the program is marked QW_SUBSYSTEM_WINDOWS.
bool IsWindowsSubsystem(const std::filesystem::path& file);

}  // namespace qw::programs
