// quellwatt hotkey KEY: a key of the hot-key utility (AHotkey.exe), which it forwards to the
// windows registered with it.
#include <errhandlingapi.h>
#include <winuser.h>

#include <cstdlib>
#include <iostream>

#include "Command.h"
#include "DesktopVerbs.h"

namespace qw::cli {
namespace {

// "profile" is the profile key (60), "release:N" the release of key N; else the code.
unsigned long Code(const std::string& key) {
    if (key == "profile") return 60;
    std::string number = key;
    unsigned long add = 0;
    if (key.rfind("release:", 0) == 0) {
        number = key.substr(8);
        add = 0x80;
    }
    char* end = nullptr;
    unsigned long code = std::strtoul(number.c_str(), &end, 0);
    if (number.empty() || *end != '\0' || code > (add ? 0x7Ful : 0xFFFFul))
        throw UsageError("hotkey takes profile, release:N or a code 0..65535");
    return code | add;
}

int Run(const std::vector<std::string>& args, const Options&) {
    if (args.size() != 1) throw UsageError("hotkey takes one KEY");
    unsigned long code = Code(args[0]);
    RequireRunningDesktop();
    HWND utility = FindWindowA("AHotkey", "AHotkey Window");
    if (!utility) throw Failure("the hot-key utility AHotkey.exe is not running");
    if (!PostMessageA(utility, WM_USER + 2, code, 0))
        throw Failure("PostMessage failed (error " + std::to_string(GetLastError()) + ")");
    std::cout << "key " << code << " given to the hot-key utility\n";
    return kOk;
}

Registration registration{
    {"hotkey",
     "hotkey profile|release:N|CODE\tpress a key of the hot-key utility AHotkey.exe (profile "
     "is code 60), which forwards it to the windows registered with it",
     Run}};

}  // namespace
}  // namespace qw::cli
