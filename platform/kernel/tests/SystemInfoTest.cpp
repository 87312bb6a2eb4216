#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <sysinfoapi.h>
#include <winerror.h>

#include <cstring>
#include <string>

#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace {

TEST(MemoryStatus, ReportsTheMachinesMemory) {
    qw::test::TestMachine tm;  // 512 MB
    MEMORYSTATUSEX m{};
    m.dwLength = sizeof m;
    SetLastError(qw::test::kSentinel);
    ASSERT_TRUE(GlobalMemoryStatusEx(&m));
    EXPECT_EQ(GetLastError(), qw::test::kSentinel);
    EXPECT_EQ(m.ullTotalPhys, 512ull << 20);
    EXPECT_EQ(m.dwMemoryLoad, 40u);
    EXPECT_EQ(m.ullAvailPhys, m.ullTotalPhys - m.ullTotalPhys / 100 * 40);
    EXPECT_GT(m.ullTotalPageFile, m.ullTotalPhys);
    EXPECT_LE(m.ullAvailPageFile, m.ullTotalPageFile);
    EXPECT_EQ(m.ullTotalVirtual, 0x7FFE0000ull);
    EXPECT_LE(m.ullAvailVirtual, m.ullTotalVirtual);
    // The memory size as the product computes it for the hibernation check.
    EXPECT_EQ(m.ullTotalPhys / 1024 / 1024 + 1, 513ull);
}

TEST(MemoryStatus, ExtendedCallWantsItsLength) {
    qw::test::TestMachine tm;
    for (DWORD length : {0u, 32u, 63u, 65u}) {
        MEMORYSTATUSEX m{};
        m.dwLength = length;
        SetLastError(qw::test::kSentinel);
        EXPECT_FALSE(GlobalMemoryStatusEx(&m)) << length;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << length;
        EXPECT_EQ(m.ullTotalPhys, 0u);
    }
}

TEST(MemoryStatus, The98FamilyLacksTheExtendedCall) {
    qw::test::TestMachine tm("os.platform = windows\nos.major = 4\nos.minor = 10\nos.build = 2222");
    MEMORYSTATUSEX ex{};
    ex.dwLength = sizeof ex;
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(GlobalMemoryStatusEx(&ex));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
}

TEST(SystemInfo, FolderQueriesFollowWindowsBufferRules) {
    qw::test::TestMachine tm;
    struct Case {
        UINT (*call)(LPSTR, UINT);
        std::string folder;
    };
    const Case cases[] = {{GetWindowsDirectoryA, "C:\\WINDOWS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const UINT length = static_cast<UINT>(c.folder.size());
        char buffer[MAX_PATH];
        // Too small, the terminator included: the size needed, nothing copied.
        for (UINT size : {0u, 1u, length}) {
            std::memset(buffer, 'x', sizeof buffer);
            EXPECT_EQ(c.call(buffer, size), length + 1) << size;
            EXPECT_EQ(buffer[0], 'x') << size;
        }
        EXPECT_EQ(c.call(nullptr, 0), length + 1);
        EXPECT_EQ(c.call(buffer, length + 1), length);
        EXPECT_EQ(buffer, c.folder);
        EXPECT_EQ(c.call(buffer, sizeof buffer), length);
    }
}

TEST(SystemInfo, ComputerNameIsUpperCaseAndSizedAsWindowsDoes) {
    qw::test::TestMachine tm("os.computer_name = Notebook7");
    char name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = sizeof name;
    SetLastError(qw::test::kSentinel);
    ASSERT_TRUE(GetComputerNameA(name, &size));
    EXPECT_EQ(GetLastError(), qw::test::kSentinel);
    EXPECT_STREQ(name, "NOTEBOOK7");
    EXPECT_EQ(size, 9u);

    size = 9;  // no room for the terminator
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(GetComputerNameA(name, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    EXPECT_EQ(size, 10u);
}

}  // namespace
