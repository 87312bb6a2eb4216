// The desktop's part of `quellwatt machine`: boot, shutdown and a status line, and what
// the verbs that act through the window manager share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Command.h"

namespace qw::cli {

// The machine's desktop runs: started unless it already was; Failure when it cannot start.
struct Booted {
    bool already;
    uint32_t pid;  // the server's
};
Booted BootDesktop(const std::string& machineDir);

int MachineBoot(const std::vector<std::string>& args, const Options& options);
int MachineShutdown(const std::vector<std::string>& args, const Options& options);
// "running (pid N, ...)" or "not running"; as JSON, an object.
std::string DesktopStatusText(const std::string& machineDir);
std::string DesktopStatusJson(const std::string& machineDir);

// The machine directory of this run (QW_MACHINE or --machine); Failure when it is none.
std::string RequireMachineDir();

// For verbs that act through the window manager: this process talks to the
// machine's running desktop, else Failure.
void RequireRunningDesktop();
// The window a CLASS[:TITLE] argument names (FindWindowA); Failure when none.
uint32_t FindTarget(const std::string& target);

}  // namespace qw::cli
