// The alarm program the user chose for a profile, as the machine runs it: the resident
// manager brings the profile's parked job live when the profile is applied, and the
// battery running low starts that job's program.
#include <gtest/gtest.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>

#include <filesystem>
#include <regex>

#include "ResidentMachine.h"
#include "kernel/WinPath.h"
#include "tasks/TaskFolder.h"
#include "testsupport/FileContents.h"

namespace aqwmain::test {
namespace {
namespace fs = std::filesystem;

TEST(ResidentManager, TheBatteryStandardProfilesLowAlarmProgramRunsWhenTheBatteryRunsLow) {
    ResidentMachine m;
    ASSERT_TRUE(m.Store().EnableAutochange(TRUE));
    ASSERT_TRUE(m.Store().SetActionSetupMethod(1));  // each profile its own actions
    USHORT battery = 0;
    ASSERT_TRUE(m.Store().GetDCStandardID(&battery));
    AQW_PROFILE profile{};
    ASSERT_TRUE(m.Store().ReadProfile(battery, &profile));
    AQW_ACTION& action = profile.Profile.Action;
    action.ulLowAlarmOn = 1;
    action.usLowLevel = 10;
    action.usLowNotify = 2;  // a message
    action.usLowAction = 0;
    action.usLowRunProgram = 1;
    action.ulCriticalAlarmOn = 0;
    ASSERT_TRUE(m.Store().WriteProfile(&profile));

    // The profile's parked job runs the probe, which writes probe.txt where it runs.
    qw::tasks::Job job = qw::tasks::NewJob();
    std::string probe = qw::paths::ToWindows(qw::test::BinDir() / "QwProbe.exe");
    job.application = std::u16string(probe.begin(), probe.end());
    job.parameters = u"/low";
    job.workingDirectory = u"C:\\WINDOWS\\Temp";
    DWORD error = 0;
    ASSERT_TRUE(qw::tasks::WriteJobFile("Low" + std::to_string(battery), job, &error)) << error;

    ASSERT_TRUE(m.Start());
    ASSERT_EQ(m.Quellwatt({"power", "battery"}).exitCode, 0);
    EXPECT_TRUE(m.TaskFileExists("Low Battery Alarm Program.job")) << "the profile's job is live";
    ASSERT_EQ(m.Quellwatt({"battery", "charge", "9"}).exitCode, 0);

    std::string events = m.Machine().ReadFile("events.log");
    EXPECT_NE(events.find(" alarm low level=10 charge=9 notify=text program=yes action=none\n"),
              std::string::npos)
        << events;
    std::smatch started;
    ASSERT_TRUE(std::regex_search(events, started,
                                  std::regex(" alarm program low result=started pid=([0-9]+) ")))
        << events;
    if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, std::stoul(started[1]))) {
        EXPECT_EQ(WaitForSingleObject(process, 30000), WAIT_OBJECT_0);
        CloseHandle(process);
    }
    auto ran = qw::test::FileContents(m.Machine().DriveC() / "WINDOWS" / "Temp" / "probe.txt");
    ASSERT_TRUE(ran) << events;
    EXPECT_NE(ran->find("argv=/low\n"), std::string::npos) << *ran;
}

}  // namespace
}  // namespace aqwmain::test
