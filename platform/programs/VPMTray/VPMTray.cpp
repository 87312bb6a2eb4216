// VPMTray.exe, the stand-in for the maker's profile-manager program: its tray window
// (TrayWindow.cpp) or, given a command, one method of the add-in (Commands.cpp).
#include <qwsubsystem.h>

#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "TrayWindow.h"
#include "kernel/CodePage.h"

QW_SUBSYSTEM_WINDOWS;

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::u16string key;
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "/?")) {
        std::cout << kUsage;
        return 0;
    }
    if (!args.empty() && args[0] == "--key") {
        if (args.size() < 2) {
            std::cerr << "VPMTray: --key needs a text\n" << kUsage;
            return 2;
        }
        key = qw::codepage::Utf8ToWide(args[1]);
        if (key.empty()) {
            std::cerr << "VPMTray: the key is empty\n" << kUsage;
            return 2;
        }
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) return RunTray(key);
    return RunCommand(args, key);
}
