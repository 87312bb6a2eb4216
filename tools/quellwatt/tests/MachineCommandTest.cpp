#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testsupport/ChildProcess.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

TEST(MachineCommand, CreateStatusAndExitCodes) {
    test::TestMachine tm;
    std::filesystem::path fresh = tm.Dir() / "second";
    auto created = test::Run("quellwatt", {"machine", "create", fresh.string()});
    EXPECT_EQ(created.exitCode, 0) << created.err;
    EXPECT_TRUE(std::filesystem::exists(fresh / "machine.ini"));

    auto status = test::Run("quellwatt", {"--machine", fresh.string(), "machine", "status"});
    EXPECT_EQ(status.exitCode, 0) << status.err;
    EXPECT_NE(status.out.find("os: Windows XP 5.1 build 2600 (Service Pack 2)"), std::string::npos)
        << status.out;

    auto again = test::Run("quellwatt", {"machine", "create", fresh.string()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("not empty"), std::string::npos) << again.err;

    EXPECT_EQ(test::Run("quellwatt", {"machine", "frobnicate"}).exitCode, 2);
    EXPECT_EQ(test::Run("quellwatt", {"nosuchverb"}).exitCode, 2);
    EXPECT_EQ(test::Run("quellwatt", {"--help"}).exitCode, 0);

    auto refused = test::Run("quellwatt", {"machine", "set", "os.major", "99"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("os.major"), std::string::npos) << refused.err;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(MachineCommand, AHandEditedMachineIniWithABatteryAboveFullIsRefusedNamingTheLine) {
    test::TestMachine tm;
    std::string ini = tm.ReadFile("machine.ini");
    const std::string from = "remaining = 37440  ; 78 %";
    ASSERT_TRUE(Has(ini, from));
    ini.replace(ini.find(from), from.size(), "remaining = 99840");
    std::ofstream(tm.Dir() / "machine.ini", std::ios::trunc) << ini;
    int line = 1;
    for (size_t i = 0; i < ini.find("remaining = 99840"); ++i) line += ini[i] == '\n';
    const std::string expected = (tm.Dir() / "machine.ini").string() + ":" + std::to_string(line) +
                                 ": battery1.remaining: 99840 is more than "
                                 "battery1.full_capacity (48000)";
    for (const char* verb : {"status", "show"}) {
        auto r = test::Run("quellwatt", {"machine", verb});
        EXPECT_EQ(r.exitCode, 1) << verb << ": " << r.out;
        EXPECT_TRUE(Has(r.err, expected)) << verb << ": " << r.err;
    }
    // The same relation as `machine set` checks.
    auto set = test::Run("quellwatt", {"machine", "set", "battery1.remaining", "99840"});
    EXPECT_EQ(set.exitCode, 1);
    EXPECT_EQ(tm.ReadFile("machine.ini"), ini);
}

TEST(MachineCommand, SetKeepsTextWithCommentCharactersExactly) {
    test::TestMachine tm;
    for (const std::string name : {"Ivan #2", "Ivan ;2", " Ivan", "\"Ivan\""}) {
        auto set = test::Run("quellwatt", {"machine", "set", "user.name", name});
        EXPECT_EQ(set.exitCode, 0) << name << ": " << set.err;
        auto status = test::Run("quellwatt", {"machine", "status"});
        EXPECT_EQ(status.exitCode, 0) << status.err;
        EXPECT_TRUE(Has(status.out, "\nuser: " + name + " (administrators)\n"))
            << name << ": " << status.out;
    }
}

TEST(MachineCommand, SetRefusesALineBreakNamingTheSettingAndLeavesTheFile) {
    test::TestMachine tm;
    const std::string before = tm.ReadFile("machine.ini");
    for (const char* name : {"Ivan\n2", "Ivan\r\n", "\n"}) {
        auto set = test::Run("quellwatt", {"machine", "set", "user.name", name});
        EXPECT_EQ(set.exitCode, 1);
        EXPECT_TRUE(Has(set.err, "user.name: the value holds a line break")) << set.err;
        EXPECT_FALSE(Has(set.err, "machine.ini")) << set.err;
    }
    EXPECT_EQ(tm.ReadFile("machine.ini"), before);
}

}  // namespace
}  // namespace qw
