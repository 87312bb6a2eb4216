#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <winerror.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "AQWTrace.h"
#include "TraceLines.h"
#include "kernel/WinPath.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace aqwtrace {
namespace {
namespace fs = std::filesystem;
using qw::test::kSentinel;
using test::Lines;
using test::Parse;

std::string ProgramName() {
    return fs::read_symlink("/proc/self/exe").filename().string();
}

std::string LocalTime(std::time_t t, const char* format) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

TEST(Report, AppendsOneLineNamingTheSourceLineAndLevel) {
    qw::test::TestMachine tm;
    std::time_t before = std::time(nullptr);
    const int line = __LINE__ + 1;
    AQW_TRACE(AQW_TRACE_LEVEL_OS);
    std::time_t after = std::time(nullptr);
    Verify("AVidOzae/MainSheet.cpp", 310, AQW_TRACE_LEVEL_LOGIC);

    auto lines = Lines(tm.ReadFile("trace.log"));
    ASSERT_EQ(lines.size(), 2u);
    auto first = Parse(lines[0]);
    ASSERT_TRUE(first) << lines[0];
    EXPECT_EQ(first->source, "AQWTrace/tests/ReportTest.cpp");
    EXPECT_EQ(first->line, line);
    EXPECT_EQ(first->level, 7);
    EXPECT_EQ(first->pid, getpid());
    EXPECT_EQ(first->tid, gettid());
    EXPECT_EQ(first->program, ProgramName());
    EXPECT_EQ(first->message, "");
    std::string stamp = first->date + " " + first->time.substr(0, 8);
    EXPECT_TRUE(stamp == LocalTime(before, "%Y-%m-%d %H:%M:%S") ||
                stamp == LocalTime(after, "%Y-%m-%d %H:%M:%S"))
        << stamp;
    auto second = Parse(lines[1]);
    ASSERT_TRUE(second) << lines[1];
    EXPECT_EQ(second->source, "AVidOzae/MainSheet.cpp");
    EXPECT_EQ(second->line, 310);
    EXPECT_EQ(second->level, 3);
}

TEST(Report, LeavesTheCallersLastErrorAndErrno) {
    qw::test::TestMachine tm;
    SetLastError(ERROR_ACCESS_DENIED);
    errno = ENOENT;
    Verify("AQWMain/Policy.cpp", 120, 7);
    Tracer("AQWMain/Policy.cpp", 121, 7, "scheme %d", 3);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(Lines(tm.ReadFile("trace.log")).size(), 2u);
}

TEST(Report, TracerAddsItsMessageOnTheSameLine) {
    qw::test::TestMachine tm;
    Tracer("AQWMain/System.cpp", 88, 3, "profile %u of %s\nnext line\ttab\n", 4u, "Low power");
    Tracer("AQWMain/System.cpp", 89, 3, "%s", std::string(4000, 'x').c_str());
    Verify(nullptr, 1, 3);
    Verify("With space.cpp", 2, 3);
    auto lines = Lines(tm.ReadFile("trace.log"));
    ASSERT_EQ(lines.size(), 4u);
    auto message = Parse(lines[0]);
    ASSERT_TRUE(message) << lines[0];
    EXPECT_EQ(message->message, "profile 4 of Low power next line tab");
    auto cut = Parse(lines[1]);
    ASSERT_TRUE(cut);
    EXPECT_LT(lines[1].size(), 1024u);
    EXPECT_EQ(cut->message, std::string(cut->message.size(), 'x'));
    EXPECT_EQ(Parse(lines[2])->source, "?");
    EXPECT_EQ(Parse(lines[3])->source, "With_space.cpp");
}

TEST(Report, ManyThreadsAtOnceGiveWholeLines) {
    qw::test::TestMachine tm;
    constexpr int kThreads = 8;
    constexpr int kReports = 10000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kReports; ++i) Verify("AQWMainCtl/LoadMonitor.cpp", i, t);
        });
    for (auto& thread : threads) thread.join();

    auto lines = Lines(tm.ReadFile("trace.log"));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kReports));
    std::vector<std::vector<int>> seen(kThreads, std::vector<int>(kReports, 0));
    std::set<long> tids;
    int bad = 0;
    for (const std::string& line : lines) {
        auto r = Parse(line);
        if (!r || r->source != "AQWMainCtl/LoadMonitor.cpp" || r->level < 0 ||
            r->level >= kThreads || r->line < 0 || r->line >= kReports) {
            if (++bad <= 3) ADD_FAILURE() << "broken line: " << line;
            continue;
        }
        ++seen[r->level][r->line];
        tids.insert(r->tid);
    }
    EXPECT_EQ(bad, 0);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kReports; ++i)
            if (seen[t][i] != 1) FAIL() << "thread " << t << " report " << i << ": " << seen[t][i];
    EXPECT_EQ(tids.size(), static_cast<size_t>(kThreads));
}

TEST(Report, ManyProcessesAtOnceGiveWholeLines) {
    qw::test::TestMachine tm;
    constexpr int kChildren = 4;
    constexpr int kReports = 5000;
    // Each process opens trace.log for itself: no report before the fork.
    std::vector<pid_t> children;
    for (int c = 0; c < kChildren; ++c) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0; i < kReports; ++i) Verify("APwrCfg/BattHook.cpp", i, 7);
            _exit(0);
        }
        children.push_back(pid);
    }
    for (int i = 0; i < kReports; ++i) Verify("AQWMain/MainFrm.cpp", i, 3);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    auto lines = Lines(tm.ReadFile("trace.log"));
    ASSERT_EQ(lines.size(), static_cast<size_t>((kChildren + 1) * kReports));
    std::map<long, std::vector<int>> seen;
    for (const std::string& line : lines) {
        auto r = Parse(line);
        ASSERT_TRUE(r && r->line >= 0 && r->line < kReports) << "broken line: " << line;
        auto& counts = seen[r->pid];
        counts.resize(kReports);
        ++counts[r->line];
    }
    ASSERT_EQ(seen.size(), static_cast<size_t>(kChildren + 1));
    for (auto& [pid, counts] : seen)
        for (int i = 0; i < kReports; ++i)
            ASSERT_EQ(counts[i], 1) << "pid " << pid << " line " << i;
}

TEST(Report, WithoutAMachineTheLineIsDroppedSilently) {
    fs::path nowhere = fs::temp_directory_path() / ("qw-no-machine-" + std::to_string(getpid()));
    setenv("QW_MACHINE", nowhere.c_str(), 1);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    SetLastError(kSentinel);
    errno = EINTR;
    Verify("AQWDel/AQWDel.cpp", 40, 7);
    Tracer("AQWDel/AQWDel.cpp", 41, 7, "no %s", "machine");
    EXPECT_EQ(GetLastError(), kSentinel);
    EXPECT_EQ(errno, EINTR);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(fs::exists(nowhere));
}

TEST(Report, LoadedByNameTheOrdinalsAndVerifyReport) {
    qw::test::TestMachine tm;
    HMODULE trace = LoadLibraryA("AQWTrace.dll");
    ASSERT_TRUE(trace);
    std::string installed = qw::paths::ToWindows(qw::test::BinDir() / "aqwtrace.DLL");
    EXPECT_EQ(LoadLibraryA(installed.c_str()), trace);
    auto report = reinterpret_cast<AQWTRACE_REPORT>(
        GetProcAddress(trace, MAKEINTRESOURCE(AQWTRACE_ORDINAL_REPORT)));
    auto verify = reinterpret_cast<AQWTRACE_REPORT>(GetProcAddress(trace, "Verify"));
    auto split = reinterpret_cast<AQWTRACE_SPLITPATH>(
        GetProcAddress(trace, MAKEINTRESOURCE(AQWTRACE_ORDINAL_SPLITPATH)));
    ASSERT_NE(report, nullptr);
    ASSERT_NE(verify, nullptr);
    ASSERT_NE(split, nullptr);
    EXPECT_NE(GetProcAddress(trace, "Tracer"), nullptr);
    EXPECT_EQ(GetProcAddress(trace, "Tracer"),
              GetProcAddress(trace, MAKEINTRESOURCE(AQWTRACE_ORDINAL_TRACER)));
    SetLastError(kSentinel);
    EXPECT_EQ(GetProcAddress(trace, MAKEINTRESOURCE(4)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

    report("AQWMain/Qualify.cpp", 51, 7);
    verify("AQWDel/AQWDel.cpp", 77, 3);
    char drive[_MAX_DRIVE], dir[_MAX_DIR];
    split("C:\\Program Files\\ARVENTO\\Quellwatt\\AQWMain.exe", drive, dir, nullptr, nullptr);
    EXPECT_EQ(std::string(drive) + dir, "C:\\Program Files\\ARVENTO\\Quellwatt\\");
    EXPECT_TRUE(FreeLibrary(trace));
    EXPECT_TRUE(FreeLibrary(trace));

    auto lines = Lines(tm.ReadFile("trace.log"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Parse(lines[0])->source + ":" + std::to_string(Parse(lines[0])->line),
              "AQWMain/Qualify.cpp:51");
    EXPECT_EQ(Parse(lines[1])->source + ":" + std::to_string(Parse(lines[1])->line),
              "AQWDel/AQWDel.cpp:77");
}

}  // namespace
}  // namespace aqwtrace
