// A refusal of the stand-in in any layer is a line of the machine's platform.log, as a
// person reads it after the product met it.
#include <errhandlingapi.h>
#include <fileapi.h>
#include <gtest/gtest.h>
#include <handleapi.h>
#include <ioapiset.h>
#include <ntddvdeo.h>
#include <processthreadsapi.h>
#include <unistd.h>
#include <winerror.h>
#include <winreg.h>

#include "HardwareTesting.h"
#include "testsupport/LogEntries.h"

namespace qw::test {
namespace {

TEST(RefusalLog, TheKernelsTheRegistrysAndTheDevicesRefusalsEachLeaveTheirLine) {
    TestMachine tm("os.tablet = 1\ndisplay.lcd = 1");

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION pi{};
    char line[] = "C:\\WINDOWS\\notepad.exe";
    SetLastError(kSentinel);
    EXPECT_FALSE(
        CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));

    // The registry answers with its result and leaves the last error alone.
    HKEY key{};
    SetLastError(kSentinel);
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Volatile", 0, nullptr,
                              REG_OPTION_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_NOT_SUPPORTED);
    EXPECT_EQ(GetLastError(), kSentinel);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Volatile", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);

    HANDLE lcd = CreateFileA("\\\\.\\LCD", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                             HANDLE());
    ASSERT_NE(lcd, INVALID_HANDLE_VALUE);
    BYTE levels[256];
    DWORD returned = 0;
    OVERLAPPED overlapped{};
    SetLastError(kSentinel);
    EXPECT_FALSE(DeviceIoControl(lcd, IOCTL_VIDEO_QUERY_SUPPORTED_BRIGHTNESS, nullptr, 0, levels,
                                 sizeof levels, &returned, &overlapped));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    CloseHandle(lcd);

    std::vector<LogEntry> entries = LogEntries(tm.ReadFile("platform.log"));
    ASSERT_EQ(entries.size(), 3u) << tm.ReadFile("platform.log");
    EXPECT_EQ(entries[0].text, "unsupported CreateProcessA: STARTF_USESTDHANDLES");
    EXPECT_EQ(entries[1].text, "unsupported RegCreateKeyExA: REG_OPTION_VOLATILE");
    EXPECT_EQ(entries[2].text, "unsupported DeviceIoControl: lpOverlapped");
    for (const LogEntry& e : entries) {
        EXPECT_EQ(e.pid, getpid());
        EXPECT_EQ(e.program, program_invocation_short_name);
    }
    // The refusals are the platform's, not events of the machine.
    EXPECT_EQ(tm.ReadFile("events.log").find("unsupported"), std::string::npos);
}

}  // namespace
}  // namespace qw::test
