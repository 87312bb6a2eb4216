#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace qw
