// VPMTray.exe's command line: each method of the add-in as a verb, so that a person can
// drive the add-in as the profile manager does.
#pragma once

#include <string>
#include <vector>

// The usage text.
extern const char* const kUsage;

// Runs one verb (args[0]) with its arguments; the exit status: 0 done, 1 the add-in said
// no (or could not be created), 2 a usage error.
int RunCommand(const std::vector<std::string>& args, const std::u16string& key);
