// quellwatt logon: what the machine does when its user logs on. The desktop runs
// (booted when it does not), the product is there (installed when the machine has
// none), and the resident manager is started from the installation folder as the
// logon starts it: a process of the machine that outlives this one. The verb waits
// until the program is idle or has ended, and says which.
#include <errhandlingapi.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <winerror.h>
#include <winuser.h>

#include <cstdio>
#include <iostream>
#include <optional>

#include "AQWMessages.h"
#include "Command.h"
#include "DesktopVerbs.h"
#include "InstallCommand.h"

namespace qw::cli {
namespace {

constexpr const char* kProgramName = "AQWMain.exe";
constexpr const char* kWindowClass = AQW_MAIN_CLASS;
constexpr const char* kWindowTitle = AQW_MAIN_TITLE;
// Long enough for a slow machine; a program that never waits for input is reported.
constexpr DWORD kIdleMs = 60000;

struct Started {
    DWORD pid = 0;
    bool idle = false;
    std::optional<DWORD> exitCode;  // set when it has ended
    HWND window{};                  // the first main window found: its own, else another's
    DWORD windowPid = 0;
};

std::string ProgramPath() {
    return std::string(kInstallPath) + "\\" + kProgramName;
}

void FindMainWindow(Started* started) {
    for (HWND w = FindWindowExA(HWND(), HWND(), kWindowClass, kWindowTitle); w;
         w = FindWindowExA(HWND(), w, kWindowClass, kWindowTitle)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (!started->window || owner == started->pid) {
            started->window = w;
            started->windowPid = owner;
        }
        if (owner == started->pid) return;
    }
}

// As the shell starts the programs of a logon: the quoted path as the whole command
// line, the program's folder as the working directory, default start-up information.
Started StartResident() {
    std::string program = ProgramPath();
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        kInstallPath, &startup, &process))
        throw Failure("cannot start " + program + ": error " + std::to_string(GetLastError()));
    CloseHandle(process.hThread);
    Started started;
    started.pid = process.dwProcessId;
    started.idle = WaitForInputIdle(process.hProcess, kIdleMs) == 0;
    DWORD code = STILL_ACTIVE;
    if (GetExitCodeProcess(process.hProcess, &code) && code != STILL_ACTIVE)
        started.exitCode = code;
    CloseHandle(process.hProcess);
    if (!started.exitCode) FindMainWindow(&started);
    return started;
}

std::string WindowText(const Started& s) {
    std::string name = std::string(kWindowClass) + " \"" + kWindowTitle + "\"";
    if (!s.window) return "no window " + name;
    if (s.windowPid != s.pid)
        return "no window " + name + " of its own (pid " + std::to_string(s.windowPid) + " has " +
               HexHandle(s.window.value) + ")";
    return "its window " + name + " " + HexHandle(s.window.value);
}

std::string Report(const Started& s) {
    std::string program = kProgramName;
    if (s.exitCode)
        return program + " ended at once (pid " + std::to_string(s.pid) + "), exit code " +
               std::to_string(*s.exitCode);
    return program + " started (pid " + std::to_string(s.pid) + ")" +
           (s.idle ? "" : ", not idle after " + std::to_string(kIdleMs / 1000) + " s") + ", " +
           WindowText(s);
}

std::string Json(const std::optional<Installed>& installed, const Booted& booted,
                 const Started& s) {
    std::string json =
        "{\"installed\":" + std::string(installed ? "true" : "false") +
        ",\"booted\":" + (booted.already ? "false" : "true") +
        ",\"desktop\":" + std::to_string(booted.pid) + ",\"program\":" + JsonString(ProgramPath()) +
        ",\"pid\":" + std::to_string(s.pid) + ",\"state\":\"" + (s.exitCode ? "ended" : "started") +
        "\"" + ",\"exitCode\":" + (s.exitCode ? std::to_string(*s.exitCode) : "null") +
        ",\"idle\":" + (s.idle ? "true" : "false");
    json += ",\"window\":" + (s.window ? JsonString(HexHandle(s.window.value)) : "null");
    json += ",\"windowPid\":" + (s.window ? std::to_string(s.windowPid) : "null");
    return json + "}";
}

int Run(const std::vector<std::string>& args, const Options& options) {
    if (!args.empty()) throw UsageError("logon takes no arguments");
    std::string dir = RequireMachineDir();
    auto say = [&](const std::string& line) {
        if (!options.json) std::cout << line << std::endl;
    };
    // The desktop first, so that every window call of this process goes to it.
    Booted booted = BootDesktop(dir);
    RequireRunningDesktop();
    if (!booted.already) say("desktop started (pid " + std::to_string(booted.pid) + ")");
    std::optional<Installed> installed;
    if (!HasProduct()) {
        installed = InstallProduct(false, [](const std::string&) {});
        say(std::string("installed ARVENTO Quellwatt into ") + kInstallPath + " (power scheme " +
            std::to_string(installed->scheme) + (installed->schemeCreated ? " created" : " kept") +
            ")");
    }
    Started started = StartResident();
    if (options.json) {
        std::cout << Json(installed, booted, started) << "\n";
        return started.exitCode ? kFailed : kOk;
    }
    // A program that decides not to run ends without a word: that is this verb's failure.
    if (started.exitCode) throw Failure(Report(started));
    say(Report(started));
    return kOk;
}

Registration registration{
    {"logon",
     "logon\tlog the user on: boot the desktop if needed, install the product if the "
     "machine has none, start AQWMain.exe and report it started (pid, its window) or ended "
     "(exit code)",
     Run}};

}  // namespace
}  // namespace qw::cli
