// A fresh emulated machine in a temporary directory, made the machine of this
// process (and of the programs it starts) through QW_MACHINE.
#pragma once

#include <filesystem>
#include <string>

namespace qw::test {

class TestMachine {
public:
    // Creates the machine with the default notebook; `ini` settings
    // ("section.key" = value pairs, one per line) are applied on top.
    explicit TestMachine(const std::string& settings = {});
    ~TestMachine();
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }
    std::filesystem::path DriveC() const { return dir_ / "drive_c"; }
    // The text of a file of the machine (trace.log, events.log ...), empty when absent.
    std::string ReadFile(const std::string& name) const;

private:
    std::filesystem::path dir_;
};

// Where the built programs are (QW_BIN, set by the test registration).
std::filesystem::path BinDir();

}  // namespace qw::test
