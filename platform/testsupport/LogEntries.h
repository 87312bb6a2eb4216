// The lines of a machine's line logs (events.log, platform.log) as a test reads them: each
// line's process id, program and text, after its time. A line that is not in the logs' form
// fails the test.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace qw::test {

struct LogEntry {
    long pid = 0;
    std::string program;
    std::string text;
};

inline std::vector<LogEntry> LogEntries(const std::string& log) {
    static const std::regex form(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} pid=(\d+) (\S+) (.*))");
    std::vector<LogEntry> out;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, form)) {
            ADD_FAILURE() << "not a log line: " << line;
            continue;
        }
        out.push_back({std::stol(m[1]), m[2], m[3]});
    }
    return out;
}

// Only the texts, for comparing a whole log at once.
inline std::vector<std::string> LogTexts(const std::string& log) {
    std::vector<std::string> out;
    for (const LogEntry& e : LogEntries(log)) out.push_back(e.text);
    return out;
}

}  // namespace qw::test
