#include <gtest/gtest.h>

#include <string>

#include "testsupport/ChildProcess.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

TEST(ProfilesCommand, ListsTheInstalledProfilesWithTheActiveOneAndTheirRoles) {
    test::TestMachine tm;
    auto none = test::Run("quellwatt", {"profiles"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err.rfind("quellwatt profiles: the product's settings cannot be read", 0), 0u)
        << none.err;

    ASSERT_EQ(test::Run("quellwatt", {"install"}).exitCode, 0);
    auto list = test::Run("quellwatt", {"profiles"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out.rfind("1*\tМаксимальная производительность\t(mains standard)\n"
                             "2\tДолгая работа от батареи\t(battery standard)\n",
                             0),
              0u)
        << list.out;
    EXPECT_NE(list.out.find("\n8\tПитание от сети отключено\t(peak shift 2)\n"), std::string::npos);

    auto json = test::Run("quellwatt", {"--json", "profiles"});
    EXPECT_EQ(json.out.rfind("{\"active\":1,\"mains\":1,\"battery\":2,\"peakShift\":[7,8],", 0), 0u)
        << json.out;
    EXPECT_EQ(test::Run("quellwatt", {"profiles", "extra"}).exitCode, 2);
}

// A profile whose stored values do not read is named, and the others are still listed.
TEST(ProfilesCommand, NamesTheProfilesThatCannotBeReadAndListsTheRest) {
    test::TestMachine tm;
    ASSERT_EQ(test::Run("quellwatt", {"install"}).exitCode, 0);
    // A name of 121 characters and its terminator: one byte more than a name may hold.
    const std::string list = "HKLM\\SOFTWARE\\ARVENTO\\Quellwatt\\ProfileList\\";
    ASSERT_EQ(test::Run("quellwatt", {"reg", "add", list + "003", "/v", "Name", "/t", "REG_SZ",
                                      "/d", std::string(121, 'x'), "/f"})
                  .exitCode,
              0);
    ASSERT_EQ(test::Run("quellwatt", {"reg", "delete", list + "006", "/v", "Icon", "/f"}).exitCode,
              0);

    auto r = test::Run("quellwatt", {"profiles"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "quellwatt profiles: cannot read profile 003 (error 13), profile 006 (error 2)\n");
    EXPECT_EQ(r.out.find("\n3\t"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\n6\t"), std::string::npos) << r.out;
    for (const char* shown : {"1*\t", "\n2\t", "\n4\t", "\n5\t", "\n7\t", "\n8\t"})
        EXPECT_NE(r.out.find(shown), std::string::npos) << shown << " in " << r.out;

    auto json = test::Run("quellwatt", {"--json", "profiles"});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_NE(json.out.find(",\"unreadable\":[{\"key\":\"003\",\"error\":13},"
                            "{\"key\":\"006\",\"error\":2}]}"),
              std::string::npos)
        << json.out;
}

}  // namespace
}  // namespace qw
