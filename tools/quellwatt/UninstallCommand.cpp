// quellwatt uninstall: removes the product as the system's list of installed programs
// does, by running the uninstaller its entry names (the setup program's Uninst.exe in the
// installation folder) and waiting for it; the uninstaller's lines are the verb's output.
#include <errhandlingapi.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>
#include <winerror.h>
#include <winreg.h>

#include <iostream>
#include <string>

#include "AQWInstall.h"
#include "Command.h"

namespace qw::cli {
namespace {

// The uninstaller's command line from the product's entry in the list of installed programs.
std::string UninstallString() {
    HKEY key{};
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, AQW_UNINSTALL_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        throw Failure("ARVENTO Quellwatt is not installed on this machine");
    char text[1024];
    DWORD size = sizeof text, type = 0;
    LONG rc = RegQueryValueExA(key, "UninstallString", nullptr, &type,
                               reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ || size == 0 || text[size - 1] != '\0')
        throw Failure("the product's entry names no uninstaller (UninstallString)");
    return text;
}

int Run(const std::vector<std::string>& args, const Options&) {
    if (!args.empty()) throw UsageError("unknown argument '" + args[0] + "'");
    std::string commandLine = UninstallString();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        AQW_INSTALL_FOLDER, &startup, &process))
        throw Failure("cannot start " + commandLine + ": error " + std::to_string(GetLastError()));
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    std::cout.flush();
    if (code != 0)
        throw Failure("the uninstaller did not remove the product (exit " + std::to_string(code) +
                      ")");
    return kOk;
}

Registration registration{
    {"uninstall",
     "uninstall\trun the product's uninstaller: its hook ends the programs and removes the "
     "scheme and settings, then its files, keys and registrations go",
     Run}};

}  // namespace
}  // namespace qw::cli
