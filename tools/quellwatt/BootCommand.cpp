// quellwatt machine boot|shutdown: start and stop the machine's desktop server.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>

#include "DesktopVerbs.h"
#include "EndSession.h"
#include "desktop/client/DesktopControl.h"
#include "kernel/Machine.h"

extern char** environ;

namespace qw::cli {
namespace fs = std::filesystem;
namespace {

fs::path SocketOf(const std::string& dir) {
    return Machine(dir).SocketPath();
}

// desktopd sits beside this program, as the system's programs sit together.
fs::path DesktopdPath() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) throw Failure("cannot find this program's folder: " + ec.message());
    return self.parent_path() / "desktopd";
}

// Runs desktopd --detach, which returns once the server listens.
void StartServer(const std::string& dir) {
    std::string path = DesktopdPath().string();
    std::string machineArg = dir;
    char* argv[] = {path.data(), const_cast<char*>("--machine"), machineArg.data(),
                    const_cast<char*>("--detach"), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0)
        throw Failure("cannot start " + path);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw Failure("the desktop did not start (see " + desktop::control::LogFile(dir).string() +
                      ")");
}

}  // namespace

std::string RequireMachineDir() {
    fs::path dir = Machine::Locate();
    if (!Machine::IsMachine(dir)) throw Failure(dir.string() + ": not a machine");
    return dir.string();
}

Booted BootDesktop(const std::string& dir) {
    desktop::control::ServerStatus status;
    bool already = desktop::control::Query(SocketOf(dir), &status);
    if (!already) {
        StartServer(dir);
        if (!desktop::control::Query(SocketOf(dir), &status))
            throw Failure("the desktop started but does not answer");
    }
    return {already, status.pid};
}

int MachineBoot(const std::vector<std::string>& args, const Options& options) {
    if (!args.empty()) throw UsageError("boot takes no arguments");
    std::string dir = RequireMachineDir();
    Booted booted = BootDesktop(dir);
    if (options.json)
        std::cout << "{\"desktop\":" << DesktopStatusJson(dir) << "}\n";
    else
        std::cout << (booted.already ? "desktop already running" : "desktop started") << " (pid "
                  << booted.pid << ")\n";
    return kOk;
}

int MachineShutdown(const std::vector<std::string>& args, const Options& options) {
    if (!args.empty()) throw UsageError("shutdown takes no arguments");
    std::string dir = RequireMachineDir();
    EndLogonSession(SocketOf(dir));
    bool stopped = desktop::control::Shutdown(SocketOf(dir), desktop::control::LockFile(dir));
    if (options.json)
        std::cout << "{\"stopped\":" << (stopped ? "true" : "false") << "}\n";
    else
        std::cout << (stopped ? "desktop stopped" : "desktop was not running") << "\n";
    return kOk;
}

std::string DesktopStatusText(const std::string& dir) {
    desktop::control::ServerStatus s;
    if (!desktop::control::Query(SocketOf(dir), &s)) return "not running";
    return "running (pid " + std::to_string(s.pid) + ", " + std::to_string(s.windows) +
           " windows, " + std::to_string(s.threads) + " threads in " + std::to_string(s.processes) +
           " processes)";
}

std::string DesktopStatusJson(const std::string& dir) {
    desktop::control::ServerStatus s;
    if (!desktop::control::Query(SocketOf(dir), &s)) return "{\"running\":false}";
    return "{\"running\":true,\"pid\":" + std::to_string(s.pid) +
           ",\"windows\":" + std::to_string(s.windows) +
           ",\"threads\":" + std::to_string(s.threads) +
           ",\"processes\":" + std::to_string(s.processes) + "}";
}

}  // namespace qw::cli
