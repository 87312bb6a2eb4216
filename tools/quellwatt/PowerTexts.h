// How the command line words the parts of a power policy (powercfg, machine show).
#pragma once

#include <winnt_power.h>

#include <string>

namespace qw::cli {

// "never", "90 s", "20 min".
std::string Minutes(ULONG seconds);
// "none", "ask", "stand by", "hibernate", "shut down", "eject".
std::string ButtonAction(const POWER_ACTION_POLICY& p);
// An alarm's notification: "none", "text", "sound", "text, sound".
std::string Notify(DWORD eventCode);

}  // namespace qw::cli
