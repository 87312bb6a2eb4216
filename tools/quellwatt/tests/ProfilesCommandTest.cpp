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

}  // namespace
}  // namespace qw
