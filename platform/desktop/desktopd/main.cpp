// desktopd: the desktop of one machine. Serves desktop.sock until asked to stop
// (a Shutdown request, SIGTERM or SIGINT); refuses to start when the machine's
// desktop already runs. --detach returns once the server listens, leaving it
// running on its own (what `quellwatt machine boot` uses). With QW_DESKTOPD_OWNER
// set to a process id, it also stops when that process ends (tests set it, so that
// a test killed midway leaves no server behind). The machine's clock ticks by itself:
// a thread of the server acts on the time passing (machine/Idle.h).
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "desktop/client/DesktopConnector.h"
#include "desktop/client/DesktopControl.h"
#include "desktop/server/Server.h"
#include "kernel/Machine.h"
#include "machine/Idle.h"

namespace qw::desktop::server {
void LendScreenText();  // ScreenText.cpp
}

namespace {

qw::desktop::server::Server* running = nullptr;

void OnSignal(int) {
    if (running != nullptr) running->Stop();
}

constexpr int kTickMs = 250;

// The emulated OS's step, on the ticker's thread: it talks to this desktop as a
// client, never to a private one.
void Tick() {
    static const bool reachable = [] {
        try {
            return qw::desktop::DesktopConnector::Get().RequireServer();
        } catch (const std::exception&) {
            return false;
        }
    }();
    if (!reachable) return;
    qw::machine::ActOnClock(false);
}

void Report(int fd, const std::string& text) {
    if (fd >= 0) (void)!write(fd, text.data(), text.size());
}

// Serves the machine; `ready` (a pipe, or -1) hears "R" once the socket listens,
// or "E<reason>" when the server cannot start.
int Serve(qw::Machine& machine, int ready) {
    using namespace qw::desktop;
    std::string error;
    server::LendScreenText();
    try {
        server::Server server(control::LogFile(machine.Dir()));
        if (!server.Listen(machine.SocketPath(), control::LockFile(machine.Dir()), &error)) {
            Report(ready, "E" + error);
            if (ready < 0) std::cerr << "desktopd: " << error << "\n";
            return 1;
        }
        if (const char* owner = std::getenv("QW_DESKTOPD_OWNER")) {
            int pidfd = static_cast<int>(syscall(SYS_pidfd_open, std::atoi(owner), 0));
            if (pidfd < 0) {
                Report(ready, "Ethe owning process " + std::string(owner) + " is not there");
                return 1;
            }
            server.StopWith(pidfd);
        }
        server.TickWith(Tick, kTickMs);
        running = &server;
        struct sigaction sa {};
        sa.sa_handler = OnSignal;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
        signal(SIGPIPE, SIG_IGN);
        server.Log().Write("desktopd started, pid " + std::to_string(getpid()) + ", machine " +
                           machine.Dir().string());
        Report(ready, "R");
        if (ready >= 0) close(ready);
        server.Run();
        server.Log().Write("desktopd stopped");
        running = nullptr;
    } catch (const std::exception& e) {
        Report(ready, std::string("E") + e.what());
        if (ready < 0) std::cerr << "desktopd: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

int Detach(qw::Machine& machine) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        std::cerr << "desktopd: pipe: " << std::strerror(errno) << "\n";
        return 1;
    }
    pid_t child = fork();
    if (child < 0) {
        std::cerr << "desktopd: fork: " << std::strerror(errno) << "\n";
        return 1;
    }
    if (child == 0) {
        close(pipeFds[0]);
        setsid();
        // Nothing of the caller's stays open: a caller that waits for its pipes
        // to close must not wait for the server.
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            if (null > 2) close(null);
        }
        if (pipeFds[1] > 3) close_range(3, static_cast<unsigned>(pipeFds[1]) - 1, 0);
        close_range(static_cast<unsigned>(pipeFds[1]) + 1, ~0U, 0);
        _exit(Serve(machine, pipeFds[1]));
    }
    close(pipeFds[1]);
    std::string answer;
    char buf[512];
    ssize_t n;
    while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) {
        answer.append(buf, static_cast<size_t>(n));
        if (answer == "R") break;
    }
    close(pipeFds[0]);
    if (answer == "R") return 0;
    waitpid(child, nullptr, 0);
    std::cerr << "desktopd: " << (answer.size() > 1 ? answer.substr(1) : "did not start") << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool detach = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--detach") {
            detach = true;
        } else if (a == "--machine" && i + 1 < argc) {
            setenv("QW_MACHINE", argv[++i], 1);
        } else if (a == "--help") {
            std::cout << "usage: desktopd [--machine DIR] [--detach]\n"
                         "Serves the desktop of the machine (QW_MACHINE or DIR) until stopped;\n"
                         "--detach returns once it listens.\n";
            return 0;
        } else {
            std::cerr << "usage: desktopd [--machine DIR] [--detach]\n";
            return 2;
        }
    }
    std::string error;
    qw::Machine* machine = qw::Machine::TryCurrent(&error);
    if (machine == nullptr) {
        std::cerr << "desktopd: " << error << "\n";
        return 1;
    }
    return detach ? Detach(*machine) : Serve(*machine, -1);
}
