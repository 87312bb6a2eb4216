// A fresh machine with the settings store installed as the setup program leaves it,
// the store opened for this process, and trace.log read back by source.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "APwrReg.h"
#include "Setup.h"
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
    std::vector<std::string> Traces() const {
        std::vector<std::string> found;
        std::string text = machine_.ReadFile("trace.log");
        std::regex line(R"((AQWMain/\w+\.cpp):\d+ level=(\d+))");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
             it != std::sregex_iterator(); ++it)
            found.push_back((*it)[1].str() + " " + (*it)[2].str());
        return found;
    }

private:
    qw::test::TestMachine machine_;
};

}  // namespace aqwmain::test
