// The resident manager's reports in a machine's trace.log, as "AQWMain/Source.cpp level".
#pragma once

#include <regex>
#include <string>
#include <vector>

#include "testsupport/TestMachine.h"

namespace aqwmain::test {

inline std::vector<std::string> ResidentTraces(const qw::test::TestMachine& machine) {
    std::vector<std::string> found;
    std::string text = machine.ReadFile("trace.log");
    static const std::regex line(R"((AQWMain/\w+\.cpp):\d+ level=(\d+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
         it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str() + " " + (*it)[2].str());
    return found;
}

}  // namespace aqwmain::test
