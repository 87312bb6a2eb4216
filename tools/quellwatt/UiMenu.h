// `quellwatt ui menu`: the scripted user chooses an item of the open popup menu. The
// `ui` verb's dispatcher calls it for the sub-command "menu".
#pragma once

#include <string>
#include <vector>

#include "Command.h"

namespace qw::cli {

// The form for the verb's --help.
extern const char kUiMenuUsage[];
// `args` from "menu" on.
int RunUiMenu(const std::vector<std::string>& args, const Options& options);

}  // namespace qw::cli
