// quellwatt applet [0|1] [--wait]: opens the product's Control Panel applet as the tray
// menu does, through the Control Panel host (rundll32.exe shell32.dll,Control_RunDLL)
// started in the installation folder; 0 opens the basic settings, 1 the actions.
#include <errhandlingapi.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>

#include <iostream>
#include <string>

#include "AQWInstall.h"
#include "Command.h"

namespace qw::cli {
namespace {

int Run(const std::vector<std::string>& args, const Options&) {
    std::string page = "0";
    bool wait = false;
    bool pageGiven = false;
    for (const std::string& arg : args) {
        if (arg == "--wait")
            wait = true;
        else if ((arg == "0" || arg == "1") && !pageGiven)
            page = arg, pageGiven = true;
        else
            throw UsageError("unknown argument '" + arg + "'");
    }
    std::string commandLine = "Rundll32.exe shell32.dll,Control_RunDLL AVidOzae.cpl,," + page;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        AQW_INSTALL_FOLDER, &startup, &process))
        throw Failure("cannot start " + commandLine + ": error " + std::to_string(GetLastError()));
    CloseHandle(process.hThread);
    int result = kOk;
    if (wait) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 1;
        GetExitCodeProcess(process.hProcess, &code);
        if (code != 0) result = kFailed;
    } else {
        std::cout << "applet pid=" << process.dwProcessId << "\n";
    }
    CloseHandle(process.hProcess);
    return result;
}

Registration registration{
    {"applet",
     "applet [0|1] [--wait]\topen the Control Panel applet as the tray menu does, on the basic "
     "settings (0, the default) or the actions (1); --wait returns when it is closed (exit 1 "
     "when the host could not run it)",
     Run}};

}  // namespace
}  // namespace qw::cli
