#include <gtest/gtest.h>

#include "Platform.h"
#include "tests/MainCtlTesting.h"
#include "testsupport/TestMachine.h"

namespace aqwmainctl::test {
namespace {

TEST(PlatformCode, FollowsThePlatformAndVersionGetVersionExReports) {
    struct Case {
        DWORD platform, major, minor, code;
    };
    const Case cases[] = {
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, PLATFORM_WIN95},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, PLATFORM_WIN98},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, PLATFORM_WINME},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 3, PLATFORM_UNKNOWN},
        {VER_PLATFORM_WIN32_WINDOWS, 5, 0, 0},  // an unknown major version leaves 0
        {VER_PLATFORM_WIN32_NT, 4, 0, PLATFORM_WINNT4},
        {VER_PLATFORM_WIN32_NT, 4, 7, PLATFORM_WINNT4},
        {VER_PLATFORM_WIN32_NT, 5, 0, PLATFORM_WIN2000},
        {VER_PLATFORM_WIN32_NT, 5, 1, PLATFORM_WINXP},
        {VER_PLATFORM_WIN32_NT, 5, 2, PLATFORM_WIN2000},
        {VER_PLATFORM_WIN32_NT, 6, 0, 0},
        {VER_PLATFORM_WIN32_NT, 3, 51, 0},
        {VER_PLATFORM_WIN32s, 3, 10, PLATFORM_UNKNOWN},
        {7, 5, 1, PLATFORM_UNKNOWN},
    };
    for (const Case& c : cases) {
        OSVERSIONINFOA v = {};
        v.dwPlatformId = c.platform;
        v.dwMajorVersion = c.major;
        v.dwMinorVersion = c.minor;
        EXPECT_EQ(PlatformCodeOf(v), c.code) << c.platform << " " << c.major << "." << c.minor;
    }
}

// One machine a process: each Windows version is a test of its own.
struct MachineCase {
    const char* name;
    const char* settings;
    DWORD code;
};

void PrintTo(const MachineCase& c, std::ostream* os) {
    *os << c.name;
}

class PlatformOfMachine : public ::testing::TestWithParam<MachineCase> {};

TEST_P(PlatformOfMachine, IsReadFromTheMachinesWindows) {
    qw::test::TestMachine tm(GetParam().settings);
    EXPECT_EQ(ReadPlatformCode(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Windows, PlatformOfMachine,
                         ::testing::Values(MachineCase{"Windows98", kWindows98, PLATFORM_WIN98},
                                           MachineCase{"Windows2000", kWindows2000,
                                                       PLATFORM_WIN2000},
                                           MachineCase{"WindowsXp", "", PLATFORM_WINXP},
                                           MachineCase{"WindowsNt4",
                                                       "os.major = 4\nos.minor = 0\nos.build = "
                                                       "1381",
                                                       PLATFORM_WINNT4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace aqwmainctl::test
