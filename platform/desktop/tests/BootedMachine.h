// A fresh test machine with its desktopd running, booted and shut down through
// the command line as a person would; the test process's own desktop calls go
// to that server. A failed test shows desktopd.log.
#pragma once

#include <string>
#include <vector>

#include "testsupport/ChildProcess.h"
#include "testsupport/TestMachine.h"

namespace qw::test {

class BootedMachine {
public:
    // `settings` as TestMachine takes them.
    explicit BootedMachine(const std::string& settings = {});
    ~BootedMachine();  // shuts the machine down unless Shutdown() did
    // Shuts the machine down and waits for its server (for users outside a test).
    void Shutdown();
    BootedMachine(const BootedMachine&) = delete;
    BootedMachine& operator=(const BootedMachine&) = delete;

    const TestMachine& Machine() const { return machine_; }
    int ServerPid() const { return serverPid_; }  // desktopd's
    // quellwatt with `args` on this machine.
    RunResult Quellwatt(const std::vector<std::string>& args) const;

private:
    TestMachine machine_;
    int serverPid_ = -1;
    bool down_ = false;
};

}  // namespace qw::test
