// The command line's side of the logon session: `quellwatt console`.
#pragma once

#include <cstdint>

namespace qw::desktop::control {

// Through the calling thread's connection: the desktop posts WM_WTSSESSION_CHANGE to
// the registered windows. False when the desktop did not answer; *told: how many.
bool ChangeConsole(bool connected, uint32_t* told);

}  // namespace qw::desktop::control
