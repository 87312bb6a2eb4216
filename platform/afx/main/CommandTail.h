// What a Windows program's entry gets as its command line: the process's
// command line after the program's name.
#pragma once

#include <wintypes.h>

namespace qw::afx {

// The program's name ends at its closing quote, or unquoted at the first
// blank or control character; the blanks after it are skipped too.
LPSTR CommandTail(LPSTR commandLine);

}  // namespace qw::afx
