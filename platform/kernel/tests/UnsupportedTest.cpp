// What the stand-in does not do is refused with ERROR_NOT_SUPPORTED and written to the
// machine's platform.log, one line a refusal naming the call and what it asked for.
#include <errhandlingapi.h>
#include <fileapi.h>
#include <gtest/gtest.h>
#include <handleapi.h>
#include <memoryapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>
#include <tlhelp32.h>
#include <unistd.h>
#include <winbase.h>
#include <winerror.h>
#include <winuser.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "kernel/Unsupported.h"
#include "kernel/tests/ProcessTestSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/LastError.h"
#include "testsupport/LogEntries.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

using test::kSentinel;

BOOL StartWith(DWORD flags, LPVOID environment = nullptr, DWORD startFlags = 0,
               LPSECURITY_ATTRIBUTES attributes = nullptr) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = startFlags;
    PROCESS_INFORMATION pi{};
    char line[] = "C:\\WINDOWS\\notepad.exe";
    return CreateProcessA(nullptr, line, attributes, nullptr, FALSE, flags, environment, nullptr,
                          &si, &pi);
}

TEST(Unsupported, EachRefusalFailsWithNotSupportedAndLeavesOneLineNamingIt) {
    test::TestMachine tm;
    HANDLE file = CreateFileA("C:\\WINDOWS\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, HANDLE());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    char environment[] = "A=1\0";
    struct Case {
        std::function<bool()> refused;  // true when the call failed
        const char* line;
    } cases[] = {
        {[] { return !StartWith(CREATE_SUSPENDED | DEBUG_PROCESS); },
         "CreateProcessA: DEBUG_PROCESS | CREATE_SUSPENDED"},
        {[] { return !StartWith(HIGH_PRIORITY_CLASS | 0x00020000); },
         "CreateProcessA: HIGH_PRIORITY_CLASS | 0x00020000"},
        {[&] { return !StartWith(0, environment); }, "CreateProcessA: lpEnvironment"},
        {[] { return !StartWith(0, nullptr, STARTF_USESTDHANDLES); },
         "CreateProcessA: STARTF_USESTDHANDLES"},
        {[&] { return !StartWith(0, nullptr, 0, &inheritable); },
         "CreateProcessA: an inheritable handle"},
        {[&] { return !CreateEventA(&inheritable, TRUE, FALSE, nullptr); },
         "CreateEventA: an inheritable handle"},
        {[] { return !OpenProcess(SYNCHRONIZE, TRUE, GetCurrentProcessId()); },
         "OpenProcess: an inheritable handle"},
        {[] {
             return CreateFileA("C:\\WINDOWS\\x.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_FLAG_OVERLAPPED, HANDLE()) == INVALID_HANDLE_VALUE;
         },
         "CreateFileA: FILE_FLAG_OVERLAPPED"},
        {[&] { return !CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 16, nullptr); },
         "CreateFileMappingA: a file's section"},
        {[] {
             return !MoveFileExA("C:\\WINDOWS\\data.bin", "C:\\WINDOWS\\later.bin",
                                 MOVEFILE_DELAY_UNTIL_REBOOT);
         },
         "MoveFileExA: MOVEFILE_DELAY_UNTIL_REBOOT"},
        {[] {
             return !LoadImageA(HINSTANCE(), "x.bmp", IMAGE_BITMAP, 0, 0,
                                LR_LOADFROMFILE | LR_MONOCHROME | LR_LOADTRANSPARENT);
         },
         "LoadImageA: LR_MONOCHROME | LR_LOADTRANSPARENT"},
        {[] {
             return CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPTHREAD, 0) ==
                    INVALID_HANDLE_VALUE;
         },
         "CreateToolhelp32Snapshot: TH32CS_SNAPTHREAD"},
        {[] {
             return CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_INHERIT, 0) ==
                    INVALID_HANDLE_VALUE;
         },
         "CreateToolhelp32Snapshot: TH32CS_INHERIT"},
    };
    size_t lines = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetLastError(kSentinel);
        EXPECT_TRUE(c.refused());
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
        std::vector<test::LogEntry> entries = test::LogEntries(tm.ReadFile("platform.log"));
        ASSERT_EQ(entries.size(), ++lines);
        EXPECT_EQ(entries.back().text, std::string("unsupported ") + c.line);
        EXPECT_EQ(entries.back().pid, getpid());
        EXPECT_EQ(entries.back().program, program_invocation_short_name);
    }
    CloseHandle(file);
    // What Windows itself refuses is no line of platform.log.
    SetLastError(kSentinel);
    EXPECT_FALSE(MoveFileExA("C:\\WINDOWS\\none.bin", "C:\\WINDOWS\\other.bin", 0));
    EXPECT_EQ(test::LogEntries(tm.ReadFile("platform.log")).size(), lines);
}

TEST(Unsupported, RefusalsAboutAnotherProcessNameTheirCall) {
    test::TestMachine tm;
    test::NamedEvent ready("qw-ready"), done("qw-done");
    // Started by the test support, not by CreateProcessA: this process is not its parent.
    test::Child other("QwPartner.exe", {"write", "qw-block", "x", "qw-ready", "qw-done"});
    ASSERT_EQ(WaitForSingleObject(ready.get(), INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_DUP_HANDLE,
                                 FALSE, static_cast<DWORD>(other.Pid()));
    ASSERT_TRUE(process) << GetLastError();
    HANDLE copy = nullptr;
    SetLastError(kSentinel);
    EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), ready.get(), process, &copy, 0, FALSE,
                                 DUPLICATE_SAME_ACCESS));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    SetEvent(done.get());
    EXPECT_EQ(WaitForSingleObject(process, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    SetLastError(kSentinel);
    EXPECT_FALSE(GetExitCodeProcess(process, &code));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    CloseHandle(process);
    EXPECT_EQ(other.Wait(), 0);
    EXPECT_EQ(test::LogTexts(tm.ReadFile("platform.log")),
              (std::vector<std::string>{
                  "unsupported DuplicateHandle: a handle put into another process",
                  "unsupported GetExitCodeProcess: the exit code of a process that another one "
                  "started"}));
}

TEST(Unsupported, WithoutAMachineTheRefusalStandsAndNothingIsWritten) {
    std::filesystem::path missing =
        std::filesystem::temp_directory_path() / ("qw-no-machine-" + std::to_string(getpid()));
    setenv("QW_MACHINE", missing.c_str(), 1);
    SetLastError(kSentinel);
    RefuseUnsupported("CreateFileA: FILE_FLAG_OVERLAPPED");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    SetLastError(kSentinel);
    EXPECT_EQ(UnsupportedError("RegCreateKeyExA: REG_OPTION_VOLATILE"),
              static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(GetLastError(), kSentinel);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace qw
