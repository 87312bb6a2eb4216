// What the machine's hardware was told: the hardware library's calls as the desktop records
// them, read as one line each ("SetCPULevel(3) = 1", out-values after "->"), and changes to
// the hardware made while a test runs, as `quellwatt machine set` makes them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "machine/MachineLink.h"

namespace aqwmainctl::test {

inline std::string CallLine(const qw::machine::proto::HardwareCallRecord& r) {
    std::string line = r.entry + "(";
    for (size_t i = 0; i < r.args.size(); ++i) line += (i ? "," : "") + std::to_string(r.args[i]);
    line += ") = " + std::to_string(r.result);
    if (!r.out.empty()) {
        line += " ->";
        for (int64_t v : r.out) line += " " + std::to_string(v);
    }
    return line;
}

// The calls made after it was created (or Skip()ped to).
class HardwareRecord {
public:
    HardwareRecord() { Skip(); }

    // Forgets the calls so far.
    void Skip() {
        std::vector<qw::machine::proto::HardwareCallRecord> calls;
        EXPECT_TRUE(qw::machine::HardwareCalls(after_, &calls));
        if (!calls.empty()) after_ = calls.back().seq;
    }

    std::vector<std::string> Calls() const {
        std::vector<qw::machine::proto::HardwareCallRecord> calls;
        EXPECT_TRUE(qw::machine::HardwareCalls(after_, &calls));
        std::vector<std::string> lines;
        for (const auto& r : calls) lines.push_back(CallLine(r));
        return lines;
    }

    // Only the calls of one entry point.
    std::vector<std::string> Calls(const std::string& entry) const {
        std::vector<std::string> lines;
        for (const std::string& line : Calls())
            if (line.compare(0, entry.size() + 1, entry + "(") == 0) lines.push_back(line);
        return lines;
    }

    // Until `count` calls of `entry` are recorded (the monitor thread makes them at its own
    // pace); false after five seconds.
    bool WaitFor(const std::string& entry, size_t count) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Calls(entry).size() < count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

private:
    uint64_t after_ = 0;
};

// A change to the machine's hardware while the test runs.
inline void ChangeMachine(const std::string& key, const std::string& value) {
    qw::machine::proto::MachineChangeReply reply;
    ASSERT_TRUE(qw::machine::Change({{key, value, false}}, &reply));
    ASSERT_EQ(reply.error, 0u) << reply.reason;
}

inline void RemoveBattery(const std::string& battery) {
    qw::machine::proto::MachineChangeReply reply;
    ASSERT_TRUE(qw::machine::Change({{battery, "", true}}, &reply));
    ASSERT_EQ(reply.error, 0u) << reply.reason;
}

inline qw::machine::proto::HardwareFacts Facts() {
    qw::machine::proto::HardwareFacts facts;
    EXPECT_TRUE(qw::machine::Facts(&facts));
    return facts;
}

}  // namespace aqwmainctl::test
