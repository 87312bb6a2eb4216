#include "testsupport/TestMachine.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "kernel/Machine.h"

namespace qw::test {
namespace fs = std::filesystem;

TestMachine::TestMachine(const std::string& settings) {
    std::string pattern = (fs::temp_directory_path() / "qwmachine.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::istringstream in(settings);
    std::string line;
    while (std::getline(in, line)) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        auto trim = [](std::string s) {
            size_t b = s.find_first_not_of(" \t");
            size_t e = s.find_last_not_of(" \t");
            return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
        };
        pairs.emplace_back(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
    }
    // The machine is made as the settings say, as a Windows 98 or English installation.
    Machine::Create(dir_, pairs);
    setenv("QW_MACHINE", dir_.c_str(), 1);
}

TestMachine::~TestMachine() {
    // Keep the machine of a failed test for a look at its logs.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info != nullptr && info->result()->Failed()) {
        std::cerr << "machine of the failed test kept at " << dir_ << "\n";
        for (const char* log : {"trace.log", "events.log"}) {
            std::string text = ReadFile(log);
            if (!text.empty()) std::cerr << "---- " << log << "\n" << text;
        }
        return;
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

std::string TestMachine::ReadFile(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path BinDir() {
    const char* bin = std::getenv("QW_BIN");
    if (bin != nullptr && *bin != '\0') return fs::path(bin);
    // Run by hand: the test executables sit in build/tests, the programs in build/bin.
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : self.parent_path().parent_path() / "bin";
}

}  // namespace qw::test
