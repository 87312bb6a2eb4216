#include <errhandlingapi.h>
#include <fileapi.h>
#include <gtest/gtest.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>
#include <sys/stat.h>
#include <unistd.h>
#include <winerror.h>

#include "kernel/SystemPrograms.h"
#include "kernel/tests/ProcessTestSupport.h"
#include "testsupport/LastError.h"

namespace qw {
namespace {
namespace fs = std::filesystem;

// The current directory for the length of a test, set the Windows way.
struct ChangedDirectory {
    explicit ChangedDirectory(const char* dir) {
        char buffer[MAX_PATH];
        GetCurrentDirectoryA(sizeof buffer, buffer);
        saved = buffer;
        EXPECT_TRUE(SetCurrentDirectoryA(dir));
    }
    ~ChangedDirectory() { SetCurrentDirectoryA(saved.c_str()); }
    std::string saved;
};

TEST(StartingProcesses, GivesTheChildItsCommandLineWorkingDirectoryAndStartupInfo) {
    test::TestMachine tm;
    fs::create_directories(tm.DriveC() / "Work Dir");
    std::string line =
        "\"" + test::ProgramPath("QwProbe.exe") + "\" /S \"two words\" a\\\"b ; $HOME | > out";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USEPOSITION | STARTF_USESIZE | STARTF_USESHOWWINDOW;
    si.dwX = 4;
    si.dwY = 4;
    si.dwXSize = 2;
    si.dwYSize = 2;
    si.wShowWindow = 7;
    test::Started child;
    SetLastError(qw::test::kSentinel);
    ASSERT_TRUE(CreateProcessA(test::ProgramPath("QwProbe.exe").c_str(), line.data(), nullptr,
                               nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, "c:\\work dir", &si,
                               &child.info))
        << GetLastError();
    EXPECT_TRUE(child.info.hProcess);
    EXPECT_TRUE(child.info.hThread);
    EXPECT_NE(child.info.dwProcessId, 0u);
    EXPECT_EQ(child.info.dwThreadId, child.info.dwProcessId);
    EXPECT_EQ(child.Finish(), 0u);

    auto report = test::ProbeReport::Read(tm.DriveC() / "Work Dir");
    EXPECT_EQ(report["cmdline"], line);
    EXPECT_EQ(report.argv,
              (std::vector<std::string>{test::ProgramPath("QwProbe.exe"), "/S", "two words", "a\"b",
                                        ";", "$HOME", "|", ">", "out"}));
    EXPECT_EQ(report["cwd"], (tm.DriveC() / "Work Dir").string());
    EXPECT_EQ(report["machine"], tm.Dir().string());
    EXPECT_EQ(report["leftover"], "no");
    EXPECT_EQ(report["startup"], "7 4 4 2 2 7");
    EXPECT_EQ(report["module"], test::ProgramPath("QwProbe.exe"));
    EXPECT_FALSE(fs::exists(tm.DriveC() / "Work Dir" / "out"));  // no shell saw the '>'
    EXPECT_NE(tm.ReadFile("events.log")
                  .find(" start pid=" + std::to_string(child.info.dwProcessId) +
                        " program=" + test::ProgramPath("QwProbe.exe") + "\n"),
              std::string::npos)
        << tm.ReadFile("events.log");
}

TEST(StartingProcesses, FindsTheCommandLinesProgramAsWindowsDoes) {
    test::TestMachine tm;
    test::CopyProgram("QwProbe.exe", tm.DriveC() / "WINDOWS" / "system32" / "QwInSystem.exe");
    test::CopyProgram("QwProbe.exe", tm.DriveC() / "WINDOWS" / "QwInWindows.exe");
    test::CopyProgram("QwProbe.exe", tm.DriveC() / "Current" / "QwInCurrent.exe");
    test::CopyProgram("QwProbe.exe", tm.DriveC() / "Program Files" / "My Tools" / "Probe.exe");
    programs::RegisterSystemProgram("QwProbe.exe");  // a stand-in in build/bin
    ChangedDirectory cwd("C:\\Current");
    struct Case {
        std::string line;
        std::string module;  // what the child's GetModuleFileNameA says
    };
    const std::string probe = test::ProgramPath("QwProbe.exe");
    const Case cases[] = {
        {"qwinsystem x", "C:\\WINDOWS\\system32\\QwInSystem.exe"},
        {"QWINWINDOWS.EXE", "C:\\WINDOWS\\QwInWindows.exe"},
        {"QwInCurrent", "C:\\Current\\QwInCurrent.exe"},
        {"  qwprobe", probe},  // the stand-in that system32 stands for
        {"C:\\Program Files\\My Tools\\Probe.exe /x", "C:\\Program Files\\My Tools\\Probe.exe"},
        {"C:\\Program Files\\My Tools\\Probe arg", "C:\\Program Files\\My Tools\\Probe.exe"},
        {"\"C:\\Program Files\\My Tools\\Probe\"", "C:\\Program Files\\My Tools\\Probe.exe"},
        {"..\\current\\qwincurrent.", ""},  // a trailing dot: no ".exe", no such file
        {"..\\Current\\QwInCurrent.exe", "C:\\Current\\QwInCurrent.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        fs::remove(tm.DriveC() / "Current" / "probe.txt");
        std::string line = c.line;
        STARTUPINFOA si{};
        test::Started child;
        SetLastError(qw::test::kSentinel);
        BOOL ok = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &si, &child.info);
        if (c.module.empty()) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
            continue;
        }
        ASSERT_TRUE(ok) << GetLastError();
        EXPECT_EQ(child.Finish(), 0u);
        auto report = test::ProbeReport::Read(tm.DriveC() / "Current");
        EXPECT_EQ(report["module"], c.module);
        EXPECT_EQ(report["cmdline"], c.line);
    }
}

TEST(StartingProcesses, FailsAsWindows) {
    test::TestMachine tm;
    test::WriteText(tm.DriveC() / "notes.exe", "just text\n");
    test::WriteText(tm.DriveC() / "script.exe", "#!/bin/sh\ntouch \"$0.ran\"\n");
    chmod((tm.DriveC() / "script.exe").c_str(), 0755);
    test::CopyProgram("QwProbe.exe", tm.DriveC() / "noexec.exe");
    chmod((tm.DriveC() / "noexec.exe").c_str(), 0644);
    fs::create_directories(tm.DriveC() / "folder.exe");
    const std::string probe = test::ProgramPath("QwProbe.exe");
    const std::string probeWithoutExtension = probe.substr(0, probe.size() - 4);
    const std::string library =
        test::Windows(fs::read_symlink("/proc/self/exe").parent_path() / "QwModTestA.dll");
    STARTUPINFOA plain{};
    STARTUPINFOA redirected{};
    redirected.dwFlags = STARTF_USESTDHANDLES;
    char environment[] = "A=1\0";
    struct Case {
        const char* what;
        const char* application;
        std::string line;
        DWORD flags;
        const char* directory;
        STARTUPINFOA* startup;
        void* environment;
        DWORD error;
    };
    const Case cases[] = {
        {"no such program", nullptr, "QwNoSuchProgram.exe /S", 0, nullptr, &plain, nullptr,
         ERROR_FILE_NOT_FOUND},
        {"no such folder", nullptr, "C:\\NoFolder\\p.exe", 0, nullptr, &plain, nullptr,
         ERROR_PATH_NOT_FOUND},
        {"no extension added to the application name", probeWithoutExtension.c_str(), "x", 0,
         nullptr, &plain, nullptr, ERROR_FILE_NOT_FOUND},
        {"text", "C:\\notes.exe", "notes", 0, nullptr, &plain, nullptr, ERROR_BAD_EXE_FORMAT},
        {"script", nullptr, "C:\\script.exe", 0, nullptr, &plain, nullptr, ERROR_BAD_EXE_FORMAT},
        {"library", library.c_str(), "x", 0, nullptr, &plain, nullptr, ERROR_BAD_EXE_FORMAT},
        {"not executable", nullptr, "C:\\noexec.exe", 0, nullptr, &plain, nullptr,
         ERROR_ACCESS_DENIED},
        {"folder", "C:\\folder.exe", "x", 0, nullptr, &plain, nullptr, ERROR_ACCESS_DENIED},
        {"missing directory", probe.c_str(), "p", 0, "C:\\NoSuchDir", &plain, nullptr,
         ERROR_DIRECTORY},
        {"file as directory", probe.c_str(), "p", 0, "C:\\notes.exe", &plain, nullptr,
         ERROR_DIRECTORY},
        {"console and detached", probe.c_str(), "p", CREATE_NEW_CONSOLE | DETACHED_PROCESS, nullptr,
         &plain, nullptr, ERROR_INVALID_PARAMETER},
        {"suspended", probe.c_str(), "p", CREATE_SUSPENDED, nullptr, &plain, nullptr,
         ERROR_NOT_SUPPORTED},
        {"high priority", probe.c_str(), "p", HIGH_PRIORITY_CLASS, nullptr, &plain, nullptr,
         ERROR_NOT_SUPPORTED},
        {"environment block", probe.c_str(), "p", 0, nullptr, &plain, environment,
         ERROR_NOT_SUPPORTED},
        {"standard handles", probe.c_str(), "p", 0, nullptr, &redirected, nullptr,
         ERROR_NOT_SUPPORTED},
        {"no startup info", probe.c_str(), "p", 0, nullptr, nullptr, nullptr,
         ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string line = c.line;
        test::Started child;
        SetLastError(qw::test::kSentinel);
        EXPECT_FALSE(CreateProcessA(c.application, line.data(), nullptr, nullptr, FALSE, c.flags,
                                    c.environment, c.directory, c.startup, &child.info));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_FALSE(child.info.hProcess);
    }
    EXPECT_FALSE(fs::exists(tm.DriveC() / "script.exe.ran"));
}

TEST(StartingProcesses, RefusesInheritableHandles) {
    test::TestMachine tm;
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    std::string line = "p";
    STARTUPINFOA si{};
    PROCESS_INFORMATION pi{};
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(CreateProcessA(test::ProgramPath("QwProbe.exe").c_str(), line.data(), &inheritable,
                                nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

TEST(StartingProcesses, ThisProcessHasAWindowsCommandLine) {
    test::TestMachine tm;
    std::string line = GetCommandLineA();
    std::string self = test::Windows(fs::read_symlink("/proc/self/exe"));
    EXPECT_EQ(line.substr(0, self.size()), self) << line;
    STARTUPINFOA si;
    GetStartupInfoA(&si);
    EXPECT_EQ(si.cb, sizeof si);
    EXPECT_EQ(si.dwFlags, 0u);
}

}  // namespace
}  // namespace qw
