// Reading trace.log back as the lines a person would read.
#pragma once

#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace aqwtrace::test {

struct TraceRecord {
    std::string date;  // "2026-12-18"
    std::string time;  // "15:09:17.123"
    long pid = 0;
    long tid = 0;
    std::string program;
    std::string source;
    int line = 0;
    int level = 0;
    std::string message;
};

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The record of one line, or nothing when the line is not whole and well formed.
inline std::optional<TraceRecord> Parse(const std::string& text) {
    int y, mo, d, h, mi, s, ms, level, used = -1;
    long pid, tid;
    char program[256], where[512];
    if (std::sscanf(text.c_str(),
                    "%4d-%2d-%2d %2d:%2d:%2d.%3d pid=%ld tid=%ld %255s %511s level=%d%n", &y, &mo,
                    &d, &h, &mi, &s, &ms, &pid, &tid, program, where, &level, &used) != 12 ||
        used < 0 || text.size() < 24 || text[4] != '-' || text[10] != ' ' || text[19] != '.' ||
        text[23] != ' ')
        return std::nullopt;
    TraceRecord r;
    r.date = text.substr(0, 10);
    r.time = text.substr(11, 12);
    r.pid = pid;
    r.tid = tid;
    r.program = program;
    std::string at = where;
    size_t colon = at.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    r.source = at.substr(0, colon);
    r.line = std::atoi(at.c_str() + colon + 1);
    r.level = level;
    std::string rest = text.substr(static_cast<size_t>(used));
    if (!rest.empty()) {
        if (rest[0] != ' ') return std::nullopt;
        r.message = rest.substr(1);
    }
    return r;
}

}  // namespace aqwtrace::test
