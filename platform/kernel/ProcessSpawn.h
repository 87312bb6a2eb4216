// Starting a program as a child process: the one way CreateProcessA and ShellExecute start
// anything. The program is executed directly (posix_spawn), never through a shell.
#pragma once

#include <wintypes.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "kernel/Process.h"
#include "kernel/ProcessStartup.h"

namespace qw::processes {

struct SpawnRequest {
    std::filesystem::path program;                   // host path of a checked program file
    std::string commandLine;                         // the Windows command line (ANSI)
    std::optional<std::filesystem::path> directory;  // working directory; none: ours
    startup::Record startup;
};

// The child's state, or null with *error (ERROR_DIRECTORY for a working directory that
// cannot be entered, ERROR_BAD_ENVIRONMENT without a machine ...).
std::shared_ptr<ProcessState> Spawn(const SpawnRequest& request, DWORD* error);

// A working directory given as a Windows path; ERROR_DIRECTORY unless it is an existing folder.
bool ResolveDirectory(std::string_view windowsPath, std::filesystem::path* host, DWORD* error);

}  // namespace qw::processes
