// WaitForInputIdle on a windowed program that pumps messages through desktopd.
#include <gtest/gtest.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>
#include <winerror.h>

#include <filesystem>
#include <string>

#include "BootedMachine.h"

namespace qw::test {
namespace {

TEST(InputIdle, WindowedProgramIsIdleOnceItPumps) {
    BootedMachine booted;
    // A Windows program file has its extension: the peer goes onto drive C as one.
    std::filesystem::create_directories(booted.Machine().DriveC() / "Peer");
    std::filesystem::copy_file(BinDir().parent_path() / "tests" / "desktop_peer",
                               booted.Machine().DriveC() / "Peer" / "DesktopPeer.exe");
    std::string line = "C:\\Peer\\DesktopPeer.exe detached";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &si, &pi));
    EXPECT_EQ(WaitForInputIdle(pi.hProcess, INFINITE), 0u);
    EXPECT_EQ(WaitForInputIdle(pi.hProcess, 0), 0u);  // and stays so
    TerminateProcess(pi.hProcess, 1);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

}  // namespace
}  // namespace qw::test
