#include <afxwin.h>
#include <gtest/gtest.h>
#include <processthreadsapi.h>
#include <synchapi.h>
#include <winerror.h>

#include "EHSSThread.h"
#include "SchemeWriter.h"
#include "tests/ControlLibrary.h"
#include "tests/HardwareRecord.h"
#include "tests/MainCtlTesting.h"
#include "testsupport/TestMachine.h"

namespace aqwmainctl::test {
namespace {

// The library's state of this process made by its own load sequence, on a Windows 2000
// notebook whose processor control is of the kind the monitor thread serves (software kind
// 18), sampling every millisecond.
class Monitor {
public:
    explicit Monitor(const std::string& settings = {})
        : machine_(std::string(kWindows2000) + "\nehss.interval = 1\n" + settings) {
        LoadLibraryA(BuiltLibrary("APeculiarity.dll").c_str());
        EXPECT_TRUE(CMainCtl::Attach());
        ctl_ = CMainCtl::Get();
        EXPECT_EQ(ctl_->m_SwInfo.usCpuType, 18);
    }

    CMainCtl& Ctl() { return *ctl_; }
    int Start() { return StartMonitor(*ctl_); }
    void End() { StopMonitor(*ctl_); }
    // Whether the thread has ended within `ms`.
    bool Ended(DWORD ms = 5000) {
        return WaitForSingleObject(ctl_->m_EHSS.pThread->m_hThread, ms) == WAIT_OBJECT_0;
    }
    DWORD ExitCode() {
        DWORD code = 99;
        GetExitCodeThread(ctl_->m_EHSS.pThread->m_hThread, &code);
        return code;
    }
    bool GateOpen() { return WaitForSingleObject(ctl_->m_EHSS.hGate, 0) == WAIT_OBJECT_0; }
    // The processor groups of a profile, through the scheme writer.
    int Apply(ULONG flags, USHORT mode, USHORT speed) {
        APWR_POLICY p = FullPolicy(flags);
        p.usProcessorMode = mode;
        p.usProcessorSpeed = speed;
        return CSchemeWriter(*ctl_, kScheme).Apply(&p);
    }

private:
    qw::test::TestMachine machine_;
    CMainCtl* ctl_ = nullptr;
};

TEST(MonitorThread, TheHandOffRunsForBothBitsAndLeavesTheThreadRunningAtTheFloor) {
    Monitor monitor("processor.load_script = 50");
    ASSERT_EQ(monitor.Start(), 1);
    EXPECT_FALSE(monitor.GateOpen());
    HardwareRecord record;
    ASSERT_EQ(monitor.Apply(MODIFY_PROCESSOR_MODE | MODIFY_PROCESSOR_SPEED, 2, 6), 1);
    EXPECT_EQ(record.Calls("SetCPULevel"),
              (std::vector<std::string>{"SetCPULevel(3) = 1", "SetCPULevel(3) = 1"}));
    EXPECT_TRUE(monitor.GateOpen());
    EXPECT_EQ(monitor.Ctl().m_EHSS.usTopLevel, 6);
    // A load between the thresholds keeps the level where it is.
    EXPECT_EQ(monitor.Ctl().m_EHSS.usCurrentLevel, 3);
    EXPECT_FALSE(monitor.Ended(0));
    monitor.End();
    EXPECT_TRUE(monitor.Ended());
    EXPECT_EQ(monitor.ExitCode(), 0u);
    EXPECT_EQ(record.Calls("SetCPULevel").size(), 2u);
}

TEST(MonitorThread, AHighSampleAtTheFloorMovesStraightToTheTop) {
    Monitor monitor("processor.load_script = 90");
    ASSERT_EQ(monitor.Start(), 1);
    HardwareRecord record;
    ASSERT_EQ(monitor.Apply(MODIFY_PROCESSOR_SPEED, 2, 8), 1);
    // The thread takes at least one sample after the gate opened before it sees the flag.
    monitor.End();
    ASSERT_TRUE(monitor.Ended());
    EXPECT_EQ(record.Calls("SetCPULevel"),
              (std::vector<std::string>{"SetCPULevel(3) = 1", "SetCPULevel(8) = 1"}));
    EXPECT_EQ(Facts().processorLevel, 8u);
}

TEST(MonitorThread, ATopBelowTheFloorAlternatesWithTheFloor) {
    // Every sample is high and low at once.
    Monitor monitor("processor.load_script = 50\nehss.high = 10\nehss.low = 90\nehss.window = 1");
    ASSERT_EQ(monitor.Start(), 1);
    HardwareRecord record;
    ASSERT_EQ(monitor.Apply(MODIFY_PROCESSOR_SPEED, 2, 2), 1);
    ASSERT_TRUE(record.WaitFor("SetCPULevel", 5));
    monitor.End();
    ASSERT_TRUE(monitor.Ended());
    std::vector<std::string> levels = record.Calls("SetCPULevel");
    levels.resize(5);
    EXPECT_EQ(levels, (std::vector<std::string>{"SetCPULevel(3) = 1", "SetCPULevel(2) = 1",
                                                "SetCPULevel(3) = 1", "SetCPULevel(2) = 1",
                                                "SetCPULevel(3) = 1"}));
}

TEST(MonitorThread, AnEnableWordOfZeroEndsTheThreadAfterItsStart) {
    Monitor monitor("ehss.enable = 0");
    HardwareRecord record;
    EXPECT_EQ(monitor.Start(), 1);
    ASSERT_TRUE(monitor.Ended());
    EXPECT_EQ(monitor.ExitCode(), 0u);
    EXPECT_EQ(record.Calls(), std::vector<std::string>{"GetEHSSParam() = 1 -> 0 80 20 3 3 1 4"});
}

TEST(MonitorThread, WithoutItsParametersTheThreadEnds) {
    Monitor monitor;
    ChangeMachine("faults.failing_entries", "GetEHSSParam");
    EXPECT_EQ(monitor.Start(), 1);
    ASSERT_TRUE(monitor.Ended());
    EXPECT_EQ(monitor.ExitCode(), 0u);
}

TEST(MonitorThread, ALevelTheHardwareRefusesEndsTheThread) {
    // The top level 9 is past the machine's 8 levels.
    Monitor monitor("processor.load_script = 90");
    ASSERT_EQ(monitor.Start(), 1);
    HardwareRecord record;
    ASSERT_EQ(monitor.Apply(MODIFY_PROCESSOR_SPEED, 2, 9), 1);
    ASSERT_TRUE(monitor.Ended());
    EXPECT_EQ(record.Calls("SetCPULevel"),
              (std::vector<std::string>{"SetCPULevel(3) = 1", "SetCPULevel(9) = 0"}));
}

TEST(MonitorThread, WhileTheGateIsClosedTheStopWaitsForTheGate) {
    Monitor monitor("processor.load_script = 50");
    ASSERT_EQ(monitor.Start(), 1);
    monitor.End();
    EXPECT_FALSE(monitor.Ended(100));
    ASSERT_EQ(monitor.Apply(MODIFY_PROCESSOR_SPEED, 2, 6), 1);
    EXPECT_TRUE(monitor.Ended());
}

TEST(MonitorThread, AFixedModeClosesTheGateAndSetsTheLevel) {
    Monitor monitor("processor.load_script = 50");
    ASSERT_EQ(monitor.Start(), 1);
    ASSERT_EQ(monitor.Apply(MODIFY_PROCESSOR_MODE, 2, 6), 1);
    EXPECT_TRUE(monitor.GateOpen());
    HardwareRecord record;
    ASSERT_EQ(monitor.Apply(MODIFY_PROCESSOR_MODE, 1, 5), 1);
    EXPECT_FALSE(monitor.GateOpen());
    EXPECT_EQ(record.Calls("SetCPULevel"), std::vector<std::string>{"SetCPULevel(5) = 1"});
    // The speed group of a fixed mode only sets the level; the gate stays as it was.
    ASSERT_EQ(monitor.Apply(MODIFY_PROCESSOR_SPEED, 1, 4), 1);
    EXPECT_FALSE(monitor.GateOpen());
    // Modes past the map leave the thread alone.
    ASSERT_EQ(monitor.Apply(MODIFY_PROCESSOR_MODE, 5, 4), 1);
    EXPECT_EQ(record.Calls("SetCPULevel").size(), 2u);
}

TEST(MonitorThread, ASecondStartKeepsTheThreadAndItsGate) {
    Monitor monitor;
    ASSERT_EQ(monitor.Start(), 1);
    CWinThread* thread = monitor.Ctl().m_EHSS.pThread;
    HANDLE gate = monitor.Ctl().m_EHSS.hGate;
    EXPECT_EQ(monitor.Start(), 1);
    EXPECT_EQ(monitor.Ctl().m_EHSS.pThread, thread);
    EXPECT_EQ(monitor.Ctl().m_EHSS.hGate, gate);
}

TEST(MonitorThread, AnEndedThreadIsReplacedByTheNextStart) {
    Monitor monitor("ehss.enable = 0");
    ASSERT_EQ(monitor.Start(), 1);
    ASSERT_TRUE(monitor.Ended());
    HardwareRecord record;
    ASSERT_EQ(monitor.Start(), 1);
    ASSERT_TRUE(monitor.Ended());
    EXPECT_EQ(record.Calls("GetEHSSParam").size(), 1u);
}

}  // namespace
}  // namespace aqwmainctl::test
