#include "Peer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <stdexcept>

#include "testsupport/TestMachine.h"

extern char** environ;

namespace qw::test {

Peer::Peer() {
    std::string path = (BinDir().parent_path() / "tests" / "desktop_peer").string();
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
    std::istringstream ready(Expect("ready "));
    long pid = 0;
    ready >> pid >> tid_;
}

Peer::~Peer() {
    if (pid_ > 0) Kill();
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
}

void Peer::Command(const std::string& line) {
    std::string text = line + "\n";
    if (write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("peer does not listen");
}

std::string Peer::ReadLine() {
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
        if (rc <= 0) throw std::runtime_error("peer did not answer within 10 s");
        char buf[4096];
        ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) throw std::runtime_error("peer ended");
        buffer_.append(buf, static_cast<size_t>(n));
    }
}

std::string Peer::Expect(const std::string& prefix) {
    for (;;) {
        std::string line = ReadLine();
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    }
}

std::string Peer::Ask(const std::string& line, const std::string& prefix) {
    Command(line);
    return Expect(prefix);
}

void Peer::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    Wait();
}

int Peer::Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace qw::test
