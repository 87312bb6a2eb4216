// A battery alarm telling the user: the text flag opens a message box on the machine's
// desktop from a process of its own, the sound flag is a record of events.log.
#include <gtest/gtest.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>

#include <fstream>
#include <regex>

#include "BootedMachine.h"
#include "HardwareTesting.h"
#include "machine/PowerState.h"

namespace qw::test {
namespace {

void SetLowAlarm(DWORD notify) {
    SYSTEM_POWER_POLICY dc{};
    ASSERT_EQ(power::ReadSystemPolicy(power::Side::kDc, &dc), 0);
    dc.DischargePolicy[DISCHARGE_POLICY_LOW].Enable = TRUE;
    dc.DischargePolicy[DISCHARGE_POLICY_LOW].BatteryLevel = 10;
    dc.DischargePolicy[DISCHARGE_POLICY_LOW].PowerPolicy = {PowerActionNone, 0, notify};
    ASSERT_EQ(power::WriteSystemPolicy(power::Side::kDc, dc), 0);
}

TEST(AlarmNotify, TheTextFlagShowsAMessageBoxAndTheSoundFlagIsRecorded) {
    BootedMachine booted;
    SetLowAlarm(POWER_LEVEL_USER_NOTIFY_TEXT | POWER_LEVEL_USER_NOTIFY_SOUND);
    // The machine's user reads the box and presses OK.
    std::ofstream(booted.Machine().Dir() / "user.script")
        << "expect \"Осталось 9 % заряда батареи.\" answer IDOK\n";
    ASSERT_EQ(booted.Quellwatt({"power", "battery"}).exitCode, 0);
    ASSERT_EQ(booted.Quellwatt({"battery", "charge", "9"}).exitCode, 0);

    std::string log = booted.Machine().ReadFile("events.log");
    EXPECT_NE(log.find(" quellwatt alarm sound alarm=low\n"), std::string::npos) << log;
    std::smatch match;  // the box's process
    ASSERT_TRUE(std::regex_search(
        log, match, std::regex(" alarm notify alarm=low result=started pid=([0-9]+)")))
        << log;
    const std::string pid = match[1];
    // The box's process ends once the user has answered.
    if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(pid)))) {
        EXPECT_EQ(WaitForSingleObject(process, 30000), WAIT_OBJECT_0);
        CloseHandle(process);
    }
    log = booted.Machine().ReadFile("events.log");
    // A system-modal warning box with OK, answered by the user.
    EXPECT_NE(log.find(" desktopd box answer id=1 owner=0x00000000 pid=" + pid +
                       " style=0x00001030 answer=IDOK by=script caption=\"Низкий заряд батареи\" "
                       "text=\"Осталось 9 % заряда батареи.\"\n"),
              std::string::npos)
        << log;
}

TEST(AlarmNotify, WithoutTheTextFlagNoBoxOpens) {
    BootedMachine booted;
    SetLowAlarm(POWER_LEVEL_USER_NOTIFY_SOUND);
    ASSERT_EQ(booted.Quellwatt({"power", "battery"}).exitCode, 0);
    ASSERT_EQ(booted.Quellwatt({"battery", "charge", "9"}).exitCode, 0);
    std::string log = booted.Machine().ReadFile("events.log");
    EXPECT_NE(log.find(" alarm sound alarm=low\n"), std::string::npos) << log;
    EXPECT_EQ(log.find(" alarm notify "), std::string::npos) << log;
}

}  // namespace
}  // namespace qw::test
