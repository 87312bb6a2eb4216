#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <sysinfoapi.h>
#include <winerror.h>

#include <string>

#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace {

struct OsCase {
    const char* name;
    const char* settings;
    DWORD major, minor, build, platform;
    const char* csd;
    bool extended;  // OSVERSIONINFOEXA accepted
    WORD servicePackMajor, suiteMask;
};

const OsCase kOsCases[] = {
    {"WindowsXP", "", 5, 1, 2600, VER_PLATFORM_WIN32_NT, "Service Pack 2", true, 2,
     VER_SUITE_SINGLEUSERTS},
    {"Windows2000",
     "os.minor = 0\nos.build = 2195\nos.service_pack = Service Pack 4\nos.service_pack_major = 4",
     5, 0, 2195, VER_PLATFORM_WIN32_NT, "Service Pack 4", true, 4, 0},
    // The 98 family: major and minor in the build number's high word, the letter between blanks.
    {"Windows98SE",
     "os.platform = windows\nos.major = 4\nos.minor = 10\nos.build = 2222\n"
     "os.service_pack = A\nos.service_pack_major = 0",
     4, 10, 0x040A08AE, VER_PLATFORM_WIN32_WINDOWS, " A ", false, 0, 0},
    // The extended structure arrived with NT 4 Service Pack 6.
    {"NT4ServicePack5",
     "os.major = 4\nos.minor = 0\nos.build = 1381\nos.service_pack = Service Pack 5\n"
     "os.service_pack_major = 5",
     4, 0, 1381, VER_PLATFORM_WIN32_NT, "Service Pack 5", false, 0, 0},
};

void PrintTo(const OsCase& c, std::ostream* os) {
    *os << c.name;
}

class Version : public ::testing::TestWithParam<OsCase> {};

TEST_P(Version, ReportsTheMachinesWindows) {
    const OsCase& c = GetParam();
    qw::test::TestMachine tm(c.settings);

    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    SetLastError(qw::test::kSentinel);
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(GetLastError(), qw::test::kSentinel);
    EXPECT_EQ(info.dwOSVersionInfoSize, 148u);
    EXPECT_EQ(info.dwMajorVersion, c.major);
    EXPECT_EQ(info.dwMinorVersion, c.minor);
    EXPECT_EQ(info.dwBuildNumber, c.build);
    EXPECT_EQ(info.dwPlatformId, c.platform);
    EXPECT_STREQ(info.szCSDVersion, c.csd);

    OSVERSIONINFOEXA ex{};
    ex.dwOSVersionInfoSize = sizeof ex;
    SetLastError(qw::test::kSentinel);
    BOOL ok = GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&ex));
    if (!c.extended) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        return;
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(ex.dwBuildNumber, c.build);
    EXPECT_STREQ(ex.szCSDVersion, c.csd);
    EXPECT_EQ(ex.wServicePackMajor, c.servicePackMajor);
    EXPECT_EQ(ex.wServicePackMinor, 0);
    EXPECT_EQ(ex.wSuiteMask, c.suiteMask);
    EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);
}

INSTANTIATE_TEST_SUITE_P(Machines, Version, ::testing::ValuesIn(kOsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Version, RefusesOtherStructureSizes) {
    qw::test::TestMachine tm;
    for (DWORD size : {0u, 147u, 149u, 155u, 157u, 300u}) {
        OSVERSIONINFOEXA ex{};
        ex.dwOSVersionInfoSize = size;
        ex.dwMajorVersion = 77;
        SetLastError(qw::test::kSentinel);
        EXPECT_FALSE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&ex))) << size;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER)) << size;
        EXPECT_EQ(ex.dwMajorVersion, 77u) << "filled for size " << size;
    }
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(GetVersionExA(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOACCESS));
}

}  // namespace
