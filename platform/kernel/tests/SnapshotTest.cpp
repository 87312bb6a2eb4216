#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <psapi.h>
#include <signal.h>
#include <synchapi.h>
#include <tlhelp32.h>
#include <unistd.h>
#include <winerror.h>

#include <optional>

#include "kernel/ProcessRegistry.h"
#include "kernel/tests/ProcessTestSupport.h"
#include "testsupport/LastError.h"

namespace qw {
namespace {
namespace fs = std::filesystem;

std::vector<PROCESSENTRY32> Snapshot() {
    std::vector<PROCESSENTRY32> out;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    EXPECT_NE(snapshot, INVALID_HANDLE_VALUE);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL ok = Process32First(snapshot, &entry); ok; ok = Process32Next(snapshot, &entry))
        out.push_back(entry);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    CloseHandle(snapshot);
    return out;
}

std::optional<PROCESSENTRY32> EntryOf(DWORD pid) {
    for (const PROCESSENTRY32& e : Snapshot())
        if (e.th32ProcessID == pid) return e;
    return std::nullopt;
}

TEST(ProcessSnapshot, ListsAStartedChildAndDropsItWhenKilled) {
    test::TestMachine tm;
    test::NamedEvent never("qw-test-never");
    test::Started child;
    ASSERT_TRUE(child.Start("QwPartner.exe", "wait qw-test-never 0"));
    auto entry = EntryOf(child.info.dwProcessId);
    ASSERT_TRUE(entry);
    EXPECT_STREQ(entry->szExeFile, "QwPartner.exe");
    EXPECT_EQ(entry->th32ParentProcessID, GetCurrentProcessId());
    EXPECT_GE(entry->cntThreads, 1u);
    EXPECT_EQ(entry->dwSize, sizeof(PROCESSENTRY32));
    auto self = EntryOf(GetCurrentProcessId());
    ASSERT_TRUE(self);
    EXPECT_STREQ(self->szExeFile, fs::read_symlink("/proc/self/exe").filename().c_str());

    kill(static_cast<pid_t>(child.info.dwProcessId), SIGKILL);
    ASSERT_EQ(WaitForSingleObject(child.info.hProcess, INFINITE),
              static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_FALSE(EntryOf(child.info.dwProcessId));
}

TEST(ProcessSnapshot, NamesTheFullPathOnThe98Family) {
    test::TestMachine tm("os.platform = windows");
    test::NamedEvent never("qw-test-never");
    test::Started child;
    ASSERT_TRUE(child.Start("QwPartner.exe", "wait qw-test-never 0"));
    auto entry = EntryOf(child.info.dwProcessId);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->szExeFile, test::ProgramPath("QwPartner.exe"));
}

TEST(ProcessSnapshot, IgnoresEntriesOfEndedProcessesAndReusedIds) {
    test::TestMachine tm;
    processes::RegisterSelf();
    fs::path dir = tm.Dir() / "processes";
    // This process's id with another start time: an earlier process that had the same id.
    fs::path reused = dir / (std::to_string(getpid()) + "-1");
    test::WriteText(reused, "program=/bin/old.exe\n");
    fs::path ended = dir / "999999999-5";
    test::WriteText(ended, "program=/bin/gone.exe\n");
    auto entries = Snapshot();
    int mine = 0;
    for (const PROCESSENTRY32& e : entries) {
        EXPECT_STRNE(e.szExeFile, "old.exe");
        EXPECT_STRNE(e.szExeFile, "gone.exe");
        if (e.th32ProcessID == GetCurrentProcessId()) ++mine;
    }
    EXPECT_EQ(mine, 1);
    EXPECT_FALSE(fs::exists(reused));
    EXPECT_FALSE(fs::exists(ended));
}

TEST(ProcessSnapshot, FailsAsWindows) {
    test::TestMachine tm;
    SetLastError(qw::test::kSentinel);
    EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry - 1;
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(Process32First(snapshot, &entry));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    entry.dwSize = sizeof entry;
    EXPECT_TRUE(Process32First(snapshot, &entry));
    EXPECT_TRUE(CloseHandle(snapshot));
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(Process32Next(snapshot, &entry));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(ProcessModules, TheFirstModuleOfAProcessIsItsProgram) {
    test::TestMachine tm;
    test::NamedEvent never("qw-test-never");
    test::Started child;
    ASSERT_TRUE(child.Start("QwPartner.exe", "wait qw-test-never 0"));
    HANDLE process =
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, child.info.dwProcessId);
    ASSERT_TRUE(process);
    HMODULE modules[4] = {};
    DWORD needed = 0;
    ASSERT_TRUE(EnumProcessModules(process, modules, sizeof modules, &needed));
    EXPECT_EQ(needed, sizeof(HMODULE));
    char name[MAX_PATH] = {};
    EXPECT_EQ(GetModuleBaseNameA(process, modules[0], name, sizeof name), 13u);
    EXPECT_STREQ(name, "QwPartner.exe");
    // Cut to the buffer, as GetModuleFileNameA on Windows XP cuts.
    char small[6];
    EXPECT_EQ(GetModuleBaseNameA(process, modules[0], small, sizeof small), 6u);
    EXPECT_EQ(std::string(small, 6), "QwPart");
    SetLastError(qw::test::kSentinel);
    EXPECT_EQ(GetModuleBaseNameA(process, HMODULE(0x10000000), name, sizeof name), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CloseHandle(process);

    HANDLE queryOnly = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, child.info.dwProcessId);
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(EnumProcessModules(queryOnly, modules, sizeof modules, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(queryOnly);

    EXPECT_EQ(GetModuleBaseNameA(GetCurrentProcess(), nullptr, name, sizeof name),
              fs::read_symlink("/proc/self/exe").filename().string().size());
}

}  // namespace
}  // namespace qw
