// Runs a program of the build as a child process and collects what it printed.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qw::test {

struct RunResult {
    int exitCode = -1;  // -1 when killed by a signal
    std::string out;
    std::string err;
};

// Runs `program` (a name in BinDir() or a path) with `args` and waits for it.
RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const std::string& input = {});

// A child left running until Kill() or Wait().
class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& args);
    ~Child();
    pid_t Pid() const { return pid_; }
    void Kill(int signal);
    int Wait();  // exit code, or -1 when killed by a signal

private:
    pid_t pid_ = -1;
};

}  // namespace qw::test
