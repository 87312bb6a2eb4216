#include "BootedMachine.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <stdexcept>

namespace qw::test {

BootedMachine::BootedMachine(const std::string& settings) : machine_(settings) {
    // The detached server becomes this process's child once its starter exits,
    // so that the test can reap it and know it is gone.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    // A test killed midway takes its server along.
    setenv("QW_DESKTOPD_OWNER", std::to_string(getpid()).c_str(), 1);
    RunResult boot = Quellwatt({"machine", "boot"});
    if (boot.exitCode != 0) throw std::runtime_error("machine boot failed: " + boot.err);
    serverPid_ = std::stoi(machine_.ReadFile("desktop.lock"));
}

void BootedMachine::Shutdown() {
    down_ = true;
    RunResult down = Quellwatt({"machine", "shutdown"});
    if (down.exitCode != 0) std::cerr << "machine shutdown failed: " << down.err;
    int status = 0;
    while (serverPid_ > 0 && waitpid(serverPid_, &status, 0) < 0 && errno == EINTR) {
    }
}

BootedMachine::~BootedMachine() {
    if (down_) return;
    RunResult down = Quellwatt({"machine", "shutdown"});
    EXPECT_EQ(down.exitCode, 0) << down.err;
    int status = 0;
    while (serverPid_ > 0 && waitpid(serverPid_, &status, 0) < 0 && errno == EINTR) {
    }
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info != nullptr && info->result()->Failed())
        std::cerr << "---- desktopd.log\n" << machine_.ReadFile("desktopd.log");
}

RunResult BootedMachine::Quellwatt(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {"--machine", machine_.Dir().string()};
    all.insert(all.end(), args.begin(), args.end());
    return Run("quellwatt", all);
}

}  // namespace qw::test
