#include "RegistryTesting.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace qw::test {

Writer::Writer(const std::vector<std::string>& args) {
    std::string path =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "registry_writer")
            .string();
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    std::vector<char*> argv{path.data()};
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    if (rc != 0) throw std::runtime_error("cannot start " + path);
    signal(SIGPIPE, SIG_IGN);
    pid_ = pid;
    in_ = toChild[1];
    out_ = fromChild[0];
}

Writer::~Writer() {
    if (pid_ > 0) {
        Kill();
        Wait();
    }
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
}

bool Writer::ReadLine(std::string* line) {
    while (true) {
        size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            *line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return true;
        }
        char chunk[4096];
        ssize_t n = read(out_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

void Writer::WriteLine(const std::string& line) {
    std::string text = line + "\n";
    (void)!write(in_, text.data(), text.size());
}

void Writer::Kill() {
    if (pid_ > 0) kill(pid_, SIGKILL);
}

int Writer::Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace qw::test
