// The sub-commands of `quellwatt ui`, the scripted user (UiCommand.cpp), and what
// they share: the window a target names, and the forms --help shows.
#pragma once

#include <winuser.h>

#include <string>
#include <vector>

#include "Command.h"

namespace qw::cli::ui {

// The first window the target names (desktop/client/InputScript.h); UsageError for a
// malformed one, Failure when none is there.
HWND Resolve(const std::string& target);

// `ui menu` (choosing a menu item by text or id) goes here, beside the others: its
// form in UiCommand.cpp's usage and its entry in the table of sub-commands there.

}  // namespace qw::cli::ui
