#include "kernel/ProcessSpawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <winerror.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "kernel/CommandLine.h"
#include "kernel/EventsLog.h"
#include "kernel/Machine.h"
#include "kernel/Pidfd.h"
#include "kernel/ProcessRegistry.h"
#include "kernel/ProgramFile.h"
#include "kernel/ProgramSearch.h"
#include "kernel/WinPath.h"

extern char** environ;

namespace qw::processes {
namespace fs = std::filesystem;

namespace {

bool IsVariable(const char* entry, const char* name) {
    size_t n = std::strlen(name);
    return std::strncmp(entry, name, n) == 0 && entry[n] == '=';
}

std::vector<std::string> ChildEnvironment(const fs::path& machine, const SpawnRequest& request) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (IsVariable(*e, startup::kMachineVariable) ||
            IsVariable(*e, startup::kCommandLineVariable) ||
            IsVariable(*e, startup::kStartupInfoVariable))
            continue;
        env.emplace_back(*e);
    }
    env.push_back(std::string(startup::kMachineVariable) + "=" + machine.string());
    env.push_back(std::string(startup::kCommandLineVariable) + "=" + request.commandLine);
    env.push_back(std::string(startup::kStartupInfoVariable) + "=" +
                  startup::Encode(request.startup));
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

DWORD SpawnError(int rc) {
    switch (rc) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case EACCES:
        case EPERM:
            return ERROR_ACCESS_DENIED;
        case ENOEXEC:
            return ERROR_BAD_EXE_FORMAT;
        case ENOMEM:
        case EAGAIN:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_GEN_FAILURE;
    }
}

}  // namespace

bool ResolveDirectory(std::string_view windowsPath, fs::path* host, DWORD* error) {
    std::string absolute =
        programs::AbsoluteWindowsPath(windowsPath, programs::CurrentWindowsDirectory());
    DWORD e = 0;
    std::error_code ec;
    if (windowsPath.empty() || !paths::ToHost(absolute, host, &e) || !fs::is_directory(*host, ec)) {
        *error = ERROR_DIRECTORY;
        return false;
    }
    return true;
}

std::shared_ptr<ProcessState> Spawn(const SpawnRequest& request, DWORD* error) {
    Machine* machine = Machine::TryCurrent();
    if (machine == nullptr) {
        *error = ERROR_BAD_ENVIRONMENT;
        return nullptr;
    }
    RegisterSelf();  // the child's parent is a process of the machine too
    std::vector<std::string> argv = commandline::Split(request.commandLine);
    std::error_code ec;
    std::vector<std::string> env = ChildEnvironment(fs::absolute(machine->Dir(), ec), request);
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> envPointers = Pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (request.directory)
        posix_spawn_file_actions_addchdir_np(&actions, request.directory->c_str());
    // Windows gives a program of the windows subsystem no console: started without
    // STARTF_USESTDHANDLES it has no standard handles, so it holds none of ours open.
    if (programs::IsWindowsSubsystem(request.program))
        for (int fd : {0, 1, 2})
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                             fd == 0 ? O_RDONLY : O_WRONLY, 0);
    // A new Windows process starts with no signal blocked or ignored by its parent.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    int rc = posix_spawn(&pid, request.program.c_str(), &actions, &attributes, argvPointers.data(),
                         envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        // Entering the directory is the only step before exec that can fail on its own.
        *error = request.directory && !fs::is_directory(*request.directory, ec) ? ERROR_DIRECTORY
                                                                                : SpawnError(rc);
        return nullptr;
    }
    // The child is ours and unreaped, so its pid cannot have been reused yet.
    UniqueFd pidfd(PidfdOpen(pid));
    ProcStat stat;
    if (!pidfd || !ReadProcStat(pid, &stat)) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        *error = ERROR_NO_SYSTEM_RESOURCES;
        return nullptr;
    }
    RegisterChild(static_cast<DWORD>(pid), stat.startTime, request.program);
    // The program's path comes last: it may hold blanks.
    events::Record("start pid=" + std::to_string(pid) +
                   " program=" + paths::ToWindows(request.program));
    return ProcessState::StartedChild(static_cast<DWORD>(pid), stat.startTime, std::move(pidfd),
                                      request.program);
}

}  // namespace qw::processes
