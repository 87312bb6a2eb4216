// A desktop_peer program run by a test: commands in, answers out.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "testsupport/ChildProcess.h"

namespace qw::test {

class Peer {
public:
    Peer();  // starts the program and waits for it to be ready
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    pid_t Pid() const { return child_.Pid(); }
    unsigned Tid() const { return tid_; }
    void Command(const std::string& line);
    // The next answer that starts with `prefix` (what follows it); throws after 10 s.
    std::string Expect(const std::string& prefix);
    // Command, then the answer's value.
    std::string Ask(const std::string& line, const std::string& prefix);
    void Kill();  // SIGKILL, and wait for it
    int Wait();   // exit code

private:
    LineChild child_;
    unsigned tid_ = 0;
};

}  // namespace qw::test
