#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <signal.h>
#include <synchapi.h>
#include <sys/wait.h>
#include <unistd.h>
#include <winerror.h>

#include <chrono>
#include <thread>

#include "kernel/tests/ProcessTestSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/LastError.h"

namespace qw {
namespace {
namespace fs = std::filesystem;

TEST(ProcessHandles, WaitWithTimeOutAndGiveTheExitCode) {
    test::TestMachine tm;
    test::NamedEvent go("qw-test-go");
    test::Started child;
    ASSERT_TRUE(child.Start("QwPartner.exe", "wait qw-test-go 7"));
    // The child cannot end before the event is set.
    EXPECT_EQ(WaitForSingleObject(child.info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(child.info.hThread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(child.info.hProcess, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(GetExitCodeThread(child.info.hThread, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));

    ASSERT_TRUE(SetEvent(go.get()));
    EXPECT_EQ(WaitForSingleObject(child.info.hProcess, INFINITE),
              static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(child.info.hThread, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(GetExitCodeProcess(child.info.hProcess, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_TRUE(GetExitCodeThread(child.info.hThread, &code));
    EXPECT_EQ(code, 7u);
}

TEST(ProcessHandles, OpenProcessByIdAndItsAccessRights) {
    test::TestMachine tm;
    test::NamedEvent go("qw-test-go");
    test::Started child;
    ASSERT_TRUE(child.Start("QwPartner.exe", "wait qw-test-go 9"));
    const DWORD pid = child.info.dwProcessId;

    HANDLE full = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
    ASSERT_TRUE(full) << GetLastError();
    HANDLE waitOnly = OpenProcess(SYNCHRONIZE, FALSE, pid);
    HANDLE queryOnly = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
    ASSERT_TRUE(waitOnly);
    ASSERT_TRUE(queryOnly);
    DWORD code = 0;
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(GetExitCodeProcess(waitOnly, &code));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(qw::test::kSentinel);
    EXPECT_EQ(WaitForSingleObject(queryOnly, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(TerminateProcess(full, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    SetEvent(go.get());
    EXPECT_EQ(WaitForSingleObject(full, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(GetExitCodeProcess(full, &code));
    EXPECT_EQ(code, 9u);  // a child of ours, opened by id, shares what is known of it
    for (HANDLE h : {full, waitOnly, queryOnly}) EXPECT_TRUE(CloseHandle(h));

    struct Case {
        DWORD pid;
        DWORD error;
    };
    // pid 0 is the idle process; pid 1 runs, but not on this machine.
    for (const Case& c : {Case{0, ERROR_INVALID_PARAMETER}, Case{1, ERROR_INVALID_PARAMETER}}) {
        SCOPED_TRACE(c.pid);
        SetLastError(qw::test::kSentinel);
        EXPECT_FALSE(OpenProcess(SYNCHRONIZE, FALSE, c.pid));
        EXPECT_EQ(GetLastError(), c.error);
    }
    HANDLE self = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, GetCurrentProcessId());
    ASSERT_TRUE(self);
    EXPECT_TRUE(GetExitCodeProcess(self, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(CloseHandle(self));
}

TEST(ProcessHandles, AProcessStartedByOthersIsWaitableButItsExitCodeIsNotKnown) {
    test::TestMachine tm;
    test::NamedEvent ready("qw-ready"), done("qw-done");
    // Started with posix_spawn by the test support, not by CreateProcessA.
    test::Child other("QwPartner.exe", {"write", "qw-block", "x", "qw-ready", "qw-done"});
    ASSERT_EQ(WaitForSingleObject(ready.get(), INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE,
                           static_cast<DWORD>(other.Pid()));
    ASSERT_TRUE(h) << GetLastError();
    EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(h, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    SetEvent(done.get());
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(GetExitCodeProcess(h, &code));  // only its parent learns how it ended
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    CloseHandle(h);
    EXPECT_EQ(other.Wait(), 0);
}

TEST(ProcessHandles, TerminateProcessSetsTheExitCode) {
    test::TestMachine tm;
    test::NamedEvent never("qw-test-never");
    test::Started child;
    ASSERT_TRUE(child.Start("QwPartner.exe", "wait qw-test-never 0"));
    EXPECT_TRUE(TerminateProcess(child.info.hProcess, 0xC0000005));
    EXPECT_EQ(child.Finish(), 0xC0000005u);
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(TerminateProcess(child.info.hProcess, 1));  // it has ended
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(ProcessHandles, KilledChildGetsTheSignalsExitCode) {
    test::TestMachine tm;
    test::NamedEvent never("qw-test-never");
    test::Started child;
    ASSERT_TRUE(child.Start("QwPartner.exe", "wait qw-test-never 0"));
    kill(static_cast<pid_t>(child.info.dwProcessId), SIGKILL);
    EXPECT_EQ(child.Finish(), 128u + SIGKILL);
}

// A zombie's state in /proc is 'Z'; a reaped child has no /proc entry of its own.
bool IsReaped(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 &&
           errno == ECHILD;
}

TEST(ProcessHandles, ChildrenAreReapedWhenTheirHandlesWereClosedEarly) {
    test::TestMachine tm;
    test::Started child;
    ASSERT_TRUE(child.Start("QwPartner.exe", "exit 3"));
    pid_t pid = static_cast<pid_t>(child.info.dwProcessId);
    CloseHandle(child.info.hProcess);
    CloseHandle(child.info.hThread);
    child.info = {};
    // Reaping happens on the library's own thread: wait for its effect, within bounds.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!IsReaped(pid) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(IsReaped(pid));
}

TEST(ProcessHandles, WaitForInputIdle) {
    test::TestMachine tm;
    test::NamedEvent go("qw-test-go");
    {
        // A program of the Windows subsystem becomes idle when it asks for input.
        test::Started idle;
        ASSERT_TRUE(idle.Start("QwPartner.exe", "idle qw-test-go"));
        EXPECT_EQ(WaitForInputIdle(idle.info.hProcess, INFINITE), 0u);
        EXPECT_EQ(WaitForInputIdle(idle.info.hProcess, 0), 0u);  // and stays so
        // ... one that never does keeps the caller waiting until the time-out.
        test::Started busy;
        ASSERT_TRUE(busy.Start("QwPartner.exe", "wait qw-test-go 0"));
        EXPECT_EQ(WaitForInputIdle(busy.info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
        SetEvent(go.get());
        EXPECT_EQ(busy.Finish(), 0u);
        EXPECT_EQ(WaitForInputIdle(busy.info.hProcess, INFINITE), WAIT_FAILED);  // it has ended
        EXPECT_EQ(idle.Finish(), 0u);
    }
    // A console program is never waited for.
    fs::create_directories(tm.DriveC() / "Work");
    test::Started console;
    ASSERT_TRUE(console.Start("QwProbe.exe", "", "C:\\Work"));
    EXPECT_EQ(WaitForInputIdle(console.info.hProcess, INFINITE), WAIT_FAILED);
    EXPECT_EQ(console.Finish(), 0u);
    SetLastError(qw::test::kSentinel);
    EXPECT_EQ(WaitForInputIdle(HANDLE(0x4242), 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
}  // namespace qw
