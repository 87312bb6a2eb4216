// The power_peer program run by a test: commands in, one answer a line out.
#pragma once

#include <stdexcept>
#include <string>

#include "testsupport/ChildProcess.h"
#include "testsupport/TestMachine.h"

namespace qw::test {

class PowerPeerProcess {
public:
    PowerPeerProcess() : child_((BinDir().parent_path() / "tests" / "power_peer").string()) {
        if (NextLine().rfind("ready ", 0) != 0) throw std::runtime_error("power_peer not ready");
    }

    pid_t Pid() const { return child_.Pid(); }

    // The command's answer line.
    std::string Ask(const std::string& command) {
        child_.WriteLine(command);
        return NextLine();
    }

    // The next line the program printed; throws after 10 s.
    std::string NextLine() { return child_.ReadLine(); }

private:
    LineChild child_;
};

}  // namespace qw::test
