// The power_peer program run by a test: commands in, one answer a line out.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "testsupport/TestMachine.h"

extern char** environ;

namespace qw::test {

class PowerPeerProcess {
public:
    PowerPeerProcess() {
        std::string path = (BinDir().parent_path() / "tests" / "power_peer").string();
        int inPipe[2], outPipe[2];
        if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
        char* argv[] = {path.data(), nullptr};
        int rc = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(inPipe[0]);
        close(outPipe[1]);
        in_ = inPipe[1];
        out_ = outPipe[0];
        if (rc != 0) throw std::runtime_error("cannot start " + path);
        signal(SIGPIPE, SIG_IGN);
        if (NextLine().rfind("ready ", 0) != 0) throw std::runtime_error("power_peer not ready");
    }
    ~PowerPeerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        close(in_);
        close(out_);
    }
    PowerPeerProcess(const PowerPeerProcess&) = delete;
    PowerPeerProcess& operator=(const PowerPeerProcess&) = delete;

    pid_t Pid() const { return pid_; }

    // The command's answer line.
    std::string Ask(const std::string& command) {
        std::string text = command + "\n";
        if (write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("power_peer does not listen");
        return NextLine();
    }

    // The next line the program printed; throws after 10 s.
    std::string NextLine() {
        for (;;) {
            size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            pollfd p{out_, POLLIN, 0};
            int rc = poll(&p, 1, 10000);
            if (rc < 0 && errno == EINTR) continue;
            if (rc <= 0) throw std::runtime_error("power_peer did not answer within 10 s");
            char buf[4096];
            ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) throw std::runtime_error("power_peer ended");
            buffer_.append(buf, static_cast<size_t>(n));
        }
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
};

}  // namespace qw::test
