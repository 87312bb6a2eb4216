// The operating system's own programs (rundll32.exe, the control-panel host ...) are
// stand-ins built with the platform, into the program folder beside the platform library's
// (build/bin next to build/lib). To a caller they are in C:\WINDOWS\system32: a program
// looked for there that the machine's folder does not hold is the registered stand-in.
// Registration, from a static initialiser of a platform source:
//
//     static const qw::programs::SystemProgramRegistration rundll32{"rundll32.exe"};
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qw::programs {

void RegisterSystemProgram(const std::string& fileName);

struct SystemProgramRegistration {
    explicit SystemProgramRegistration(const char* fileName) { RegisterSystemProgram(fileName); }
};

// The folder the stand-ins are built into.
std::filesystem::path SystemProgramFolder();

// The registered name (in its registered spelling) and host file of the stand-in called
// `fileName` (compared without regard to case), when it is registered and built.
struct SystemProgram {
    std::string fileName;
    std::filesystem::path host;
};
std::optional<SystemProgram> FindSystemProgram(std::string_view fileName);

}  // namespace qw::programs
