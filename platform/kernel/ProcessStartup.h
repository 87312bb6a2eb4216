// What a child learns from the process that started it. Windows hands a new process one
// command-line string and a STARTUPINFO; a Linux program gets argv and an environment. The
// child gets both: argv split from the command line by the C runtime's rules
// (CommandLine.h), and in its environment
//   QW_MACHINE       the machine's directory (always);
//   QW_COMMAND_LINE  the exact command line, for GetCommandLineA;
//   QW_STARTUPINFO   the numbers of the STARTUPINFOA, for GetStartupInfoA:
//                    "flags x y xsize ysize xcountchars ycountchars fillattribute showwindow".
// The library reads the last two when it is loaded and removes them from the environment,
// so that programs the child starts by other means do not inherit them.
#pragma once

#include <wintypes.h>

#include <string>

namespace qw::startup {

inline constexpr const char* kMachineVariable = "QW_MACHINE";
inline constexpr const char* kCommandLineVariable = "QW_COMMAND_LINE";
inline constexpr const char* kStartupInfoVariable = "QW_STARTUPINFO";

struct Record {
    DWORD flags = 0;
    DWORD x = 0, y = 0, xSize = 0, ySize = 0;
    DWORD xCountChars = 0, yCountChars = 0, fillAttribute = 0;
    WORD showWindow = 0;
};

std::string Encode(const Record& record);
bool Decode(const std::string& text, Record* record);

}  // namespace qw::startup
