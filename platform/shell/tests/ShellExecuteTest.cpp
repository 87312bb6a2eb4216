#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <processthreadsapi.h>
#include <shellapi.h>
#include <synchapi.h>
#include <sys/stat.h>
#include <tlhelp32.h>
#include <winerror.h>

#include "kernel/CodePage.h"
#include "kernel/SystemPrograms.h"
#include "kernel/tests/ProcessTestSupport.h"
#include "testsupport/LastError.h"

namespace qw {
namespace {
namespace fs = std::filesystem;

constexpr INT kShowNormal = 1;  // SW_SHOWNORMAL

const fs::path kInstalled = fs::path("Program Files") / "ARVENTO" / "Quellwatt";

// ShellExecute hands out no process handle: wait for every child of this process that the
// snapshot shows. One that is gone from it has ended.
void WaitForChildren() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL ok = Process32First(snapshot, &entry); ok; ok = Process32Next(snapshot, &entry)) {
        if (entry.th32ParentProcessID != GetCurrentProcessId()) continue;
        if (HANDLE child = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
            EXPECT_EQ(WaitForSingleObject(child, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
            CloseHandle(child);
        }
    }
    CloseHandle(snapshot);
}

TEST(ShellExecuting, StartsAnInstalledProgramWithItsParametersTakenLiterally) {
    test::TestMachine tm;
    test::CopyProgram("QwProbe.exe", tm.DriveC() / kInstalled / "QwInstalled.exe");
    fs::create_directories(tm.DriveC() / "Work");
    const char* parameters = "/S \"two words\" ; echo pwned > x | & $HOME `id`";
    SetLastError(qw::test::kSentinel);
    HINSTANCE result =
        ShellExecuteA(nullptr, "open", "qwinstalled", parameters, "C:\\Work", kShowNormal);
    EXPECT_GT(static_cast<INT_PTR>(result), 32);
    WaitForChildren();
    auto report = test::ProbeReport::Read(tm.DriveC() / "Work");
    const std::string program = "C:\\Program Files\\ARVENTO\\Quellwatt\\QwInstalled.exe";
    EXPECT_EQ(report["cmdline"], "\"" + program + "\" " + parameters);
    EXPECT_EQ(report.argv,
              (std::vector<std::string>{program, "/S", "two words", ";", "echo", "pwned", ">", "x",
                                        "|", "&", "$HOME", "`id`"}));
    EXPECT_EQ(report["module"], program);
    EXPECT_EQ(report["startup"], "1 0 0 0 0 1");  // STARTF_USESHOWWINDOW, SW_SHOWNORMAL
    EXPECT_FALSE(fs::exists(tm.DriveC() / "Work" / "x"));
}

TEST(ShellExecuting, WideTextReachesTheProgramInTheMachinesCodePage) {
    test::TestMachine tm;
    test::CopyProgram("QwProbe.exe", tm.DriveC() / kInstalled / "QwInstalled.exe");
    fs::create_directories(tm.DriveC() / "Work");
    HINSTANCE result = ShellExecuteW(nullptr, nullptr, u"QWINSTALLED.EXE", u"Привет \"мир вам\"",
                                     u"C:\\Work", kShowNormal);
    EXPECT_GT(static_cast<INT_PTR>(result), 32);
    WaitForChildren();
    auto report = test::ProbeReport::Read(tm.DriveC() / "Work");
    ASSERT_EQ(report.argv.size(), 3u);
    EXPECT_EQ(report.argv[1], codepage::Utf8ToAnsi("Привет"));
    EXPECT_EQ(report.argv[2], codepage::Utf8ToAnsi("мир вам"));
}

TEST(ShellExecuting, FindsSystemProgramsAndSearchesTheDirectoryFirst) {
    test::TestMachine tm;
    programs::RegisterSystemProgram("QwProbe.exe");
    test::CopyProgram("QwProbe.exe", tm.DriveC() / "Work" / "QwLocal.exe");
    HINSTANCE result = ShellExecuteA(nullptr, "Open", "QwProbe.exe", "x", "C:\\Work", kShowNormal);
    EXPECT_GT(static_cast<INT_PTR>(result), 32);
    WaitForChildren();
    EXPECT_EQ(test::ProbeReport::Read(tm.DriveC() / "Work")["cmdline"],
              "\"C:\\WINDOWS\\system32\\QwProbe.exe\" x");
    result = ShellExecuteA(nullptr, nullptr, "QwLocal", nullptr, "C:\\Work", kShowNormal);
    EXPECT_GT(static_cast<INT_PTR>(result), 32);
    WaitForChildren();
    EXPECT_EQ(test::ProbeReport::Read(tm.DriveC() / "Work")["cmdline"],
              "\"C:\\Work\\QwLocal.exe\"");
}

TEST(ShellExecuting, FailsAsWindows) {
    test::TestMachine tm;
    test::WriteText(tm.DriveC() / "readme.txt", "text\n");
    test::WriteText(tm.DriveC() / kInstalled / "Broken.exe", "not a program\n");
    test::CopyProgram("QwProbe.exe", tm.DriveC() / kInstalled / "QwInstalled.exe");
    test::CopyProgram("QwProbe.exe", tm.DriveC() / "Locked.exe");
    chmod((tm.DriveC() / "Locked.exe").c_str(), 0644);
    struct Case {
        const char* what;
        const char* verb;
        const char* file;
        const char* directory;
        INT_PTR result;
    };
    const Case cases[] = {
        {"no such program", "open", "QwNoSuchProgram.exe", nullptr, SE_ERR_FNF},
        {"no such folder", "open", "C:\\NoFolder\\p.exe", nullptr, SE_ERR_PNF},
        {"no file", "open", "", nullptr, SE_ERR_FNF},
        {"a document", "open", "C:\\readme.txt", nullptr, SE_ERR_NOASSOC},
        {"another verb", "print", "QwInstalled.exe", nullptr, SE_ERR_NOASSOC},
        {"not a program", nullptr, "Broken.exe", nullptr, ERROR_BAD_FORMAT},
        {"not executable", nullptr, "C:\\Locked.exe", nullptr, SE_ERR_ACCESSDENIED},
        {"bad directory", nullptr, "QwInstalled.exe", "C:\\NoSuchDir", SE_ERR_PNF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(qw::test::kSentinel);
        HINSTANCE result =
            ShellExecuteA(nullptr, c.verb, c.file, nullptr, c.directory, kShowNormal);
        EXPECT_EQ(static_cast<INT_PTR>(result), c.result);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.result));
    }
}

}  // namespace
}  // namespace qw
