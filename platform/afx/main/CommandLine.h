// The command line a Windows program would have been given, from the
// arguments a Linux program gets.
#pragma once

#include <string>
#include <vector>

namespace qw::afx {

// The arguments joined with blanks and quoted so that a Windows program's
// parser splits them back the same way ("two words" in quotes, \" for a quote,
// backslashes before a quote doubled).
std::string JoinArguments(const std::vector<std::string>& arguments);

}  // namespace qw::afx
