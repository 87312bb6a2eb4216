// A program of a running machine reads the hardware's facts where desktopd publishes
// them, and what it reads is always what the machine is now: a change another process
// made, a hand edit of machine.ini, a desktop that is gone.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <systempower.h>
#include <winerror.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "BootedMachine.h"

namespace qw::test {
namespace {

SYSTEM_POWER_STATUS Status() {
    SYSTEM_POWER_STATUS s{};
    EXPECT_TRUE(GetSystemPowerStatus(&s));
    return s;
}

TEST(SharedFacts, AChangeByAnotherProcessIsSeenAtOnce) {
    BootedMachine booted;
    EXPECT_EQ(Status().ACLineStatus, 1);
    ASSERT_EQ(booted.Quellwatt({"battery", "charge", "40"}).exitCode, 0);
    ASSERT_EQ(booted.Quellwatt({"power", "battery"}).exitCode, 0);
    SYSTEM_POWER_STATUS s = Status();
    EXPECT_EQ(s.ACLineStatus, 0);
    EXPECT_EQ(s.BatteryLifePercent, 40);
}

TEST(SharedFacts, AHandEditOfMachineIniWhileTheMachineRunsIsSeen) {
    BootedMachine booted;
    EXPECT_EQ(Status().ACLineStatus, 1);
    const std::filesystem::path ini = booted.Machine().Dir() / "machine.ini";
    std::string text = booted.Machine().ReadFile("machine.ini");
    const std::string mains = "ac = mains";
    ASSERT_NE(text.find(mains), std::string::npos) << text;
    text.replace(text.find(mains), mains.size(), "ac = battery");
    std::ofstream(ini, std::ios::trunc) << text;
    EXPECT_EQ(Status().ACLineStatus, 0);
}

TEST(SharedFacts, WithTheDesktopGoneThePowerStatusIsNotReady) {
    BootedMachine booted;
    EXPECT_EQ(Status().ACLineStatus, 1);
    ASSERT_EQ(kill(booted.ServerPid(), SIGKILL), 0);
    int status = 0;
    while (waitpid(booted.ServerPid(), &status, 0) < 0 && errno == EINTR) {
    }
    SYSTEM_POWER_STATUS s{};
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(GetSystemPowerStatus(&s));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
    // Booted again, the facts come from the new desktop.
    ASSERT_EQ(booted.Quellwatt({"machine", "boot"}).exitCode, 0);
    ASSERT_EQ(booted.Quellwatt({"power", "battery"}).exitCode, 0);
    EXPECT_EQ(Status().ACLineStatus, 0);
    booted.Shutdown();
}

}  // namespace
}  // namespace qw::test
