// A desktop_peer program run by a test: commands in, answers out.
#pragma once

#include <sys/types.h>

#include <string>

namespace qw::test {

class Peer {
public:
    Peer();  // starts the program and waits for it to be ready
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    pid_t Pid() const { return pid_; }
    unsigned Tid() const { return tid_; }
    void Command(const std::string& line);
    // The next answer that starts with `prefix` (what follows it); throws after 10 s.
    std::string Expect(const std::string& prefix);
    // Command, then the answer's value.
    std::string Ask(const std::string& line, const std::string& prefix);
    void Kill();  // SIGKILL, and wait for it
    int Wait();   // exit code

private:
    std::string ReadLine();
    pid_t pid_ = -1;
    unsigned tid_ = 0;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
};

}  // namespace qw::test
