// Windows passes a program one command-line string; the C runtime splits it into argv.
// These are the Microsoft C runtime's rules (as documented for Visual C++ 2008 and later):
//   - arguments are separated by blanks and tabs;
//   - the program name (argv[0]) ends at the first blank outside quotes, and quotes in it
//     only group, with no escapes;
//   - in other arguments "..." groups, and "" inside a quoted part is a literal quote;
//   - 2n backslashes before a quote give n backslashes and the quote groups; 2n+1 give n
//     backslashes and a literal quote; backslashes elsewhere are literal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qw::commandline {

std::vector<std::string> Split(std::string_view commandLine);

// One argument written so that Split gives it back unchanged.
std::string Quote(std::string_view argument);
// The program name as the first token: quoted when it holds a blank.
std::string QuoteProgram(std::string_view program);
// A whole command line from argv.
std::string Join(const std::vector<std::string>& argv);

}  // namespace qw::commandline
