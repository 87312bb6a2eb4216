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

// A child that takes command lines on its standard input and answers one line each:
// the test programs that act as the other party of a multi-process test.
class LineChild {
public:
    // Starts `path` with `args`; its standard output comes back line by line.
    LineChild(const std::string& path, const std::vector<std::string>& args = {});
    ~LineChild();  // kills a child still running
    LineChild(const LineChild&) = delete;
    LineChild& operator=(const LineChild&) = delete;

    pid_t Pid() const { return pid_; }
    // Throws when the child no longer reads.
    void WriteLine(const std::string& line);
    // The next line it printed; throws when none comes within 10 s or the child ended.
    std::string ReadLine();
    void Kill();  // SIGKILL, and wait for it
    int Wait();   // exit code, or -1 when killed by a signal

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::string name_;
};

}  // namespace qw::test
