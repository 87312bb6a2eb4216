// `quellwatt ui menu`: the scripted user chooses an item of the open popup menu. The
// `ui` verb's table of sub-commands calls it for "menu".
#pragma once

#include <string>
#include <vector>

#include "Command.h"

namespace qw::cli::ui {

// The form for the verb's --help.
extern const char kMenuUsage[];
// `args` after "menu": --text TEXT or --id N.
int Menu(const std::vector<std::string>& args, const Options& options);

}  // namespace qw::cli::ui
