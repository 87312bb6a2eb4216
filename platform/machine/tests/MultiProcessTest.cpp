// A scheme written by another process is read back here and shown by quellwatt.
#include <gtest/gtest.h>

#include "machine/PowerKeys.h"
#include "machine/tests/PowerTesting.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

test::RunResult Writer(const std::vector<std::string>& args) {
    return test::Run((test::BinDir() / ".." / "tests" / "scheme_writer").string(), args);
}

test::RunResult Powercfg(const std::vector<std::string>& args) {
    std::vector<std::string> all{"powercfg"};
    all.insert(all.end(), args.begin(), args.end());
    return test::Run("quellwatt", all);
}

TEST(SchemesAcrossProcesses, AWrittenSchemeIsReadListedShownAndMadeActive) {
    test::TestMachine tm;
    auto written = Writer({"write", "7", "Чужая схема", "1260"});
    ASSERT_EQ(written.exitCode, 0) << written.err;

    POWER_POLICY p;
    ASSERT_TRUE(ReadPwrScheme(7, &p));
    EXPECT_EQ(p.user.VideoTimeoutAc, 1260u);

    auto list = Powercfg({"/list"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find("\n7\tЧужая схема\n"), std::string::npos) << list.out;
    auto query = Powercfg({"/query", "7"});
    ASSERT_EQ(query.exitCode, 0) << query.err;
    EXPECT_NE(query.out.find("name: Чужая схема\n"), std::string::npos) << query.out;
    EXPECT_NE(query.out.find("monitor ac: 21 min\n"), std::string::npos) << query.out;
    EXPECT_NE(query.out.find("active: no\n"), std::string::npos);

    auto activated = Writer({"activate", "7"});
    ASSERT_EQ(activated.exitCode, 0) << activated.err;
    UINT active = 0;
    ASSERT_TRUE(GetActivePwrScheme(&active));
    EXPECT_EQ(active, 7u);
    EXPECT_EQ(test::InForce(SystemPowerPolicyAc).VideoTimeout, 1260u);
    EXPECT_NE(Powercfg({"/list"}).out.find("\n7*\tЧужая схема\n"), std::string::npos);
}

TEST(SchemesAcrossProcesses, DeletingTheKeysAsTheRestorerDoesRemovesTheScheme) {
    test::TestMachine tm;
    ASSERT_EQ(Writer({"write", "7", "Чужая", "60"}).exitCode, 0);
    const std::string user = std::string("HKCU\\") + power::SchemeKey(power::kUserSchemes, 7);
    const std::string mach = std::string("HKLM\\") + power::SchemeKey(power::kMachineSchemes, 7);
    const std::string cpu =
        std::string("HKLM\\") + power::SchemeKey(power::kMachineProcessorSchemes, 7);
    for (const std::string& key : {user, mach, cpu}) {
        auto r = test::Run("quellwatt", {"reg", "delete", key, "/f"});
        ASSERT_EQ(r.exitCode, 0) << key << ": " << r.err;
    }
    EXPECT_EQ(Powercfg({"/list"}).out.find("Чужая"), std::string::npos);
    POWER_POLICY p;
    EXPECT_FALSE(ReadPwrScheme(7, &p));
    auto query = Powercfg({"/query", "7"});
    EXPECT_EQ(query.exitCode, 1);
    EXPECT_EQ(query.err, "quellwatt powercfg: no power scheme 7\n");
}

}  // namespace
}  // namespace qw
