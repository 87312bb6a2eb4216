// A fresh machine with the settings store installed as the setup program leaves it,
// the store opened for this process, and trace.log read back by source.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "APwrReg.h"
#include "Setup.h"
#include "TraceLines.h"
#include "testsupport/TestMachine.h"

namespace aqwmain::test {

class StoreMachine {
public:
    explicit StoreMachine(const std::string& settings = {}) : machine_(settings) {
        EXPECT_NE(OpenDll(), 0);
        EXPECT_NE(InstallAPwrStore("C:\\Program Files\\ARVENTO\\Quellwatt", 0), 0);
    }
    ~StoreMachine() { CloseDll(); }

    const qw::test::TestMachine& Machine() const { return machine_; }

    // "source level" of each trace line from the resident manager's sources.
    std::vector<std::string> Traces() const { return ResidentTraces(machine_); }

private:
    qw::test::TestMachine machine_;
};

}  // namespace aqwmain::test
