// The battery alarms starting the programs of the live alarm jobs of the task folder.
#include <gtest/gtest.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "BootedMachine.h"
#include "HardwareTesting.h"
#include "kernel/WinPath.h"
#include "machine/PowerState.h"
#include "machine/RunningMachine.h"
#include "tasks/TaskFolder.h"
#include "testsupport/FileContents.h"

namespace qw::test {
namespace {
namespace fs = std::filesystem;

// The battery policy in force with alarms at 10 % (low) and 3 % (critical), each
// telling the user by text, running its program when `program` says so, and taking
// no action.
void SetAlarms(bool lowProgram, bool criticalProgram) {
    SYSTEM_POWER_POLICY dc{};
    ASSERT_EQ(power::ReadSystemPolicy(power::Side::kDc, &dc), 0);
    auto set = [](SYSTEM_POWER_LEVEL& alarm, DWORD level, bool program) {
        alarm.Enable = TRUE;
        alarm.BatteryLevel = level;
        alarm.PowerPolicy = {
            PowerActionNone, 0,
            POWER_LEVEL_USER_NOTIFY_TEXT | (program ? POWER_LEVEL_USER_NOTIFY_EXEC : 0u)};
    };
    set(dc.DischargePolicy[DISCHARGE_POLICY_LOW], 10, lowProgram);
    set(dc.DischargePolicy[DISCHARGE_POLICY_CRITICAL], 3, criticalProgram);
    ASSERT_EQ(power::WriteSystemPolicy(power::Side::kDc, dc), 0);
}

// A job that runs the probe program, which writes probe.txt into its working directory.
void WriteProbeJob(const std::string& name, const std::string& parameters, DWORD flags = 0) {
    tasks::Job job = tasks::NewJob();
    std::string probe = paths::ToWindows(BinDir() / "QwProbe.exe");
    job.application = std::u16string(probe.begin(), probe.end());
    job.parameters = std::u16string(parameters.begin(), parameters.end());
    job.workingDirectory = u"%SystemRoot%\\Temp";
    job.flags = flags;
    DWORD error = 0;
    ASSERT_TRUE(tasks::WriteJobFile(name, job, &error)) << error;
}

// Waits for the process the events.log line names to end.
void WaitForStarted(const std::string& events, const std::string& kind) {
    std::smatch match;
    ASSERT_TRUE(std::regex_search(
        events, match, std::regex(" alarm program " + kind + " result=started pid=([0-9]+) ")))
        << events;
    DWORD pid = static_cast<DWORD>(std::stoul(match[1]));
    // Gone already (and so done) when it cannot be opened.
    if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid)) {
        EXPECT_EQ(WaitForSingleObject(process, 30000), WAIT_OBJECT_0);
        CloseHandle(process);
    }
}

TEST(AlarmPrograms, TheLowAlarmRunsTheLiveLowJobsProgram) {
    BootedMachine booted;
    SetAlarms(true, false);
    WriteProbeJob("Low Battery Alarm Program", "/alarm \"low battery\"");
    // The parked job of another profile stays where it is.
    WriteProbeJob("Low3", "/parked");
    auto events = [&] { return booted.Machine().ReadFile("events.log"); };
    const fs::path probe = booted.Machine().DriveC() / "WINDOWS" / "Temp" / "probe.txt";

    ASSERT_EQ(booted.Quellwatt({"power", "battery"}).exitCode, 0);
    EXPECT_EQ(events().find(" alarm program "), std::string::npos) << events();
    RunResult low = booted.Quellwatt({"battery", "charge", "9"});
    ASSERT_EQ(low.exitCode, 0) << low.err;
    std::string log = events();
    EXPECT_NE(log.find(" quellwatt alarm low level=10 charge=9 notify=text program=yes "
                       "action=none\n"),
              std::string::npos)
        << log;
    WaitForStarted(log, "low");
    const std::string program = paths::ToWindows(BinDir() / "QwProbe.exe");
    EXPECT_NE(log.find(" job=\"Low Battery Alarm Program\" program=" + program + "\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" start pid="), std::string::npos) << log;

    auto ran = FileContents(probe);
    ASSERT_TRUE(ran) << log;
    EXPECT_NE(ran->find("cmdline=\"" + program + "\" /alarm \"low battery\"\n"), std::string::npos)
        << *ran;
    EXPECT_NE(ran->find("argv=low battery\n"), std::string::npos) << *ran;
    EXPECT_NE(ran->find("cwd=" + (booted.Machine().DriveC() / "WINDOWS" / "Temp").string()),
              std::string::npos)
        << *ran;
    EXPECT_EQ(log.find("/parked"), std::string::npos);
}

struct Case {
    const char* name;
    void (*prepare)();
    std::string line;  // after " alarm program critical "
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class CriticalAlarmJob : public ::testing::TestWithParam<Case> {
protected:
    TestMachine tm;
};

// In this process's own desktop: the change and the program's start happen here.
TEST_P(CriticalAlarmJob, IsReportedWhenItCannotRun) {
    SetAlarms(false, true);
    GetParam().prepare();
    ASSERT_TRUE(machine::ChangeRunning({Set("power.ac", "battery")}).ok);
    ASSERT_TRUE(machine::ChangeRunning({Set("battery1.remaining", "960")}).ok);  // 2 %
    std::string log = tm.ReadFile("events.log");
    EXPECT_NE(log.find(" alarm critical level=3 charge=2 notify=text program=yes"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" alarm program critical " + GetParam().line + "\n"), std::string::npos)
        << log;
    EXPECT_EQ(log.find(" alarm program low"), std::string::npos) << log;
    EXPECT_EQ(log.find(" start pid="), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, CriticalAlarmJob,
    ::testing::Values(
        Case{"OnlyParked", [] { WriteProbeJob("Critical1", "x"); },
             "result=no_job job=\"Critical Battery Alarm Program\""},
        Case{"Disabled",
             [] { WriteProbeJob("Critical Battery Alarm Program", "x", TASK_FLAG_DISABLED); },
             "result=disabled job=\"Critical Battery Alarm Program\""},
        Case{"Unreadable",
             [] {
                 fs::path folder;
                 DWORD error = 0;
                 ASSERT_TRUE(tasks::FolderHost(&folder, &error));
                 std::ofstream(folder / "Critical Battery Alarm Program.job") << "garbage";
             },
             "result=unreadable job=\"Critical Battery Alarm Program\" reason=\"shorter than the "
             "fixed-length section\""},
        Case{"MissingProgram",
             [] {
                 tasks::Job job = tasks::NewJob();
                 job.application = u"C:\\Program Files\\Gone\\Gone.exe";
                 DWORD error = 0;
                 ASSERT_TRUE(tasks::WriteJobFile("Critical Battery Alarm Program", job, &error));
             },
             "result=failed error=3 job=\"Critical Battery Alarm Program\" program=C:\\Program "
             "Files\\Gone\\Gone.exe"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qw::test
