#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <unistd.h>
#include <winerror.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "kernel/ModuleTable.h"
#include "kernel/tests/ModuleTestFiles.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {
namespace fs = std::filesystem;

int QwPing() {
    return 7;
}
int QwSystemOnly() {
    return 1;
}

// A system module of its own, and one that a library in the program's folder shadows.
const modules::SystemModuleRegistration testSystem{"QwTestSys.dll", {QW_SYSTEM_EXPORT(QwPing, 5)}};
const modules::SystemModuleRegistration shadowed{"QwModTestA.dll",
                                                 {QW_SYSTEM_EXPORT(QwSystemOnly, 1)}};
// A system module that only some machines have.
bool newerWindows = false;
bool OnNewerWindows() {
    return newerWindows;
}
const modules::SystemModuleRegistration versioned{
    "QwTestNewer.dll", {QW_SYSTEM_EXPORT(QwPing, 0)}, &OnNewerWindows};

template <class F = int (*)()>
F Proc(HMODULE module, LPCSTR name) {
    return reinterpret_cast<F>(GetProcAddress(module, name));
}

std::string FileNameOf(HMODULE module) {
    char buffer[MAX_PATH + 1] = {};
    DWORD n = GetModuleFileNameA(module, buffer, sizeof buffer);
    return std::string(buffer, n);
}

struct ChangedDirectory {
    explicit ChangedDirectory(const fs::path& dir) : saved(fs::current_path()) {
        fs::current_path(dir);
    }
    ~ChangedDirectory() { fs::current_path(saved); }
    fs::path saved;
};

TEST(LoadLibrary, SearchesTheProgramFolderThenSystemModulesNeverTheCurrentDirectory) {
    test::TestMachine tm;
    test::CopyLibrary("QwModTestA.dll", tm.Dir() / "cwd" / "QwOnlyInCwd.dll");
    ChangedDirectory cwd(tm.Dir() / "cwd");
    const std::string inFolder = test::WindowsPathOf(test::ProgramFolder() / "QwModTestA.dll");
    struct Case {
        const char* name;
        DWORD error;               // 0: loads
        std::string expectedPath;  // GetModuleFileNameA of the loaded module
    };
    const Case cases[] = {
        {"QwModTestA.dll", 0, inFolder},  // the folder's file, not the system module of that name
        {"qwmodtesta", 0, inFolder},      // ".dll" appended, case ignored
        {"QWMODTESTA.DLL", 0, inFolder},
        {"QwModTestA.", ERROR_MOD_NOT_FOUND, ""},  // a trailing dot: no extension, no such file
        {"QwOnlyInCwd.dll", ERROR_MOD_NOT_FOUND, ""},
        {"QwOnlyInCwd", ERROR_MOD_NOT_FOUND, ""},
        {"qwtestsys", 0, "C:\\WINDOWS\\system32\\QwTestSys.dll"},
        {"C:\\windows\\SYSTEM32\\QwTestSys.dll", 0, "C:\\WINDOWS\\system32\\QwTestSys.dll"},
        {"QwNoSuchModule.dll", ERROR_MOD_NOT_FOUND, ""},
        {"", ERROR_MOD_NOT_FOUND, ""},
        {nullptr, ERROR_INVALID_PARAMETER, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
        SetLastError(qw::test::kSentinel);
        HMODULE module = LoadLibraryA(c.name);
        if (c.error != 0) {
            EXPECT_FALSE(module);
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
            continue;
        }
        ASSERT_TRUE(module);
        EXPECT_EQ(GetLastError(), qw::test::kSentinel);
        EXPECT_EQ(FileNameOf(module), c.expectedPath);
        EXPECT_TRUE(FreeLibrary(module));
        EXPECT_FALSE(GetModuleHandleA(c.name)) << "still loaded";
    }
}

TEST(LoadLibrary, ModulesThatTheMachineMarksMissingFailEvenWhenPresent) {
    test::TestMachine tm("modules.missing = qwmodtesta, QwTestSys.dll");
    const std::string byPath = test::WindowsPathOf(test::ProgramFolder() / "QwModTestA.dll");
    for (const char* name : {"QwModTestA.dll", "QWMODTESTA", byPath.c_str(), "QwTestSys"}) {
        SCOPED_TRACE(name);
        SetLastError(qw::test::kSentinel);
        EXPECT_FALSE(LoadLibraryA(name));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    }
}

TEST(LoadLibrary, ASystemModuleOfLaterWindowsIsMissingOnEarlierOnes) {
    test::TestMachine tm;
    newerWindows = false;
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(LoadLibraryA("QwTestNewer.dll"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    newerWindows = true;
    HMODULE module = LoadLibraryA("QwTestNewer.dll");
    ASSERT_TRUE(module);
    EXPECT_EQ(Proc(module, "QwPing")(), 7);
    FreeLibrary(module);
}

TEST(LoadLibrary, PathsResolveWithoutRegardToCaseAndNameTheSameModule) {
    test::TestMachine tm;
    test::CopyLibrary("QwModTestA.dll",
                      tm.DriveC() / "Program Files" / "ARVENTO" / "Quellwatt" / "AQWTest.dll");
    HMODULE installed = LoadLibraryA("c:\\program files\\arvento\\QUELLWATT\\aqwtest");
    ASSERT_TRUE(installed);
    EXPECT_EQ(FileNameOf(installed), "C:\\Program Files\\ARVENTO\\Quellwatt\\AQWTest.dll");
    // Loaded once, a module is found by its name wherever it came from, as on Windows.
    EXPECT_EQ(LoadLibraryA("AQWTEST.dll"), installed);
    EXPECT_EQ(GetModuleHandleA("aqwtest"), installed);
    EXPECT_EQ(GetModuleHandleA("C:/Program Files/ARVENTO/Quellwatt/AQWTest.dll"), installed);

    HMODULE byName = LoadLibraryA("QwModTestA.dll");
    ASSERT_TRUE(byName);
    EXPECT_NE(byName, installed) << "another file is another module";
    std::string byPath = test::WindowsPathOf(test::ProgramFolder() / "QWMODTESTA.DLL");
    EXPECT_EQ(LoadLibraryA(byPath.c_str()), byName);
}

TEST(LoadLibrary, FilesThatAreNotLibrariesFailWithBadExeFormat) {
    test::TestMachine tm;
    struct Case {
        const char* file;
        std::string content;
    };
    const Case cases[] = {
        {"Text.dll", "this is not a library\n"},
        {"Empty.dll", ""},
        {"Short.dll",
         "\x7f"
         "ELF"},
        {"Object.dll", std::string("\x7f"
                                   "ELF\x02\x01\x01",
                                   7) +
                           std::string(57, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::path file = tm.Dir() / "junk" / c.file;
        test::WriteFile(file, c.content);
        SetLastError(qw::test::kSentinel);
        EXPECT_FALSE(LoadLibraryA(test::WindowsPathOf(file).c_str()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
    }
    fs::create_directories(tm.Dir() / "junk" / "Folder.dll");
    for (const fs::path& absent : {tm.Dir() / "junk" / "Folder.dll", tm.Dir() / "nowhere.dll"}) {
        SetLastError(qw::test::kSentinel);
        EXPECT_FALSE(LoadLibraryA(test::WindowsPathOf(absent).c_str()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    }
}

TEST(GetProcAddress, FindsAModulesOwnProceduresByNameAndOrdinal) {
    test::TestMachine tm;
    HMODULE a = LoadLibraryA("QwModTestA.dll");
    HMODULE b = LoadLibraryA("QwModTestB.dll");
    HMODULE system = LoadLibraryA("QwTestSys.dll");
    ASSERT_TRUE(a && b && system);
    struct Case {
        HMODULE module;
        LPCSTR name;
        int result;  // of the call; 0: not found
    };
    const Case cases[] = {
        {a, "QwAnswer", 42},
        {a, MAKEINTRESOURCE(1), 42},
        {a, MAKEINTRESOURCE(2), 1},  // QwCounter
        {a, "qwanswer", 0},          // names are case-sensitive
        {a, MAKEINTRESOURCE(9), 0},  // in the table, not in the library
        {a, MAKEINTRESOURCE(3), 0},  // not in the table
        {a, MAKEINTRESOURCE(0), 0},
        {a, "GetLastError", 0},  // the platform's, which A links against
        {a, "", 0},
        {b, "QwTwice", 84},
        {b, "QwAnswer", 0},          // A's export, not B's
        {b, MAKEINTRESOURCE(1), 0},  // A's ordinal table is not B's
        {system, "QwPing", 7},
        {system, MAKEINTRESOURCE(5), 7},
        {system, MAKEINTRESOURCE(1), 0},
        {system, "QwSystemOnly", 0},  // another system module's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(IS_INTRESOURCE(c.name) ? "#" + std::to_string(LOWORD(c.name))
                                            : std::string(c.name));
        SetLastError(qw::test::kSentinel);
        auto proc = Proc(c.module, c.name);
        if (c.result == 0) {
            EXPECT_EQ(proc, nullptr);
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
        } else {
            ASSERT_NE(proc, nullptr);
            EXPECT_EQ(proc(), c.result);
            EXPECT_EQ(GetLastError(), qw::test::kSentinel);
        }
    }
    EXPECT_EQ(Proc(a, MAKEINTRESOURCE(1)), Proc(a, "QwAnswer"));
    SetLastError(qw::test::kSentinel);
    EXPECT_EQ(GetProcAddress(HMODULE(0x12340000), "QwAnswer"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(FreeLibrary, EveryLoadNeedsItsFree) {
    test::TestMachine tm;
    HMODULE first = LoadLibraryA("QwModTestA.dll");
    HMODULE second = LoadLibraryA("qwmodtesta");
    ASSERT_TRUE(first);
    EXPECT_EQ(second, first);
    EXPECT_EQ(Proc(first, "QwCounter")(), 1);
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(GetModuleHandleA("QwModTestA.dll"), first);
    EXPECT_EQ(Proc(first, "QwCounter")(), 2) << "still the same library";
    EXPECT_TRUE(FreeLibrary(second));

    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(GetModuleHandleA("QwModTestA.dll"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    SetLastError(qw::test::kSentinel);
    EXPECT_EQ(GetProcAddress(first, "QwCounter"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    HMODULE again = LoadLibraryA("QwModTestA.dll");
    EXPECT_EQ(again, first) << "a file loaded again gets its handle back";
    EXPECT_EQ(Proc(again, "QwCounter")(), 1) << "the library was really unloaded";

    HMODULE system = LoadLibraryA("QwTestSys.dll");
    EXPECT_EQ(LoadLibraryA("QwTestSys.dll"), system);
    EXPECT_TRUE(FreeLibrary(system));
    EXPECT_EQ(GetModuleHandleA("QwTestSys.dll"), system);
    EXPECT_TRUE(FreeLibrary(system));
    EXPECT_FALSE(GetModuleHandleA("QwTestSys.dll"));
}

TEST(FreeLibrary, ThreadsLoadingAndFreeingAtOnceAgree) {
    test::TestMachine tm;
    HMODULE expected = LoadLibraryA("QwModTestA.dll");
    ASSERT_TRUE(FreeLibrary(expected));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                HMODULE m = LoadLibraryA("QwModTestA.dll");
                if (m != expected || Proc(m, "QwAnswer")() != 42 || !FreeLibrary(m)) ++wrong;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_FALSE(GetModuleHandleA("QwModTestA.dll"));
}

TEST(GetModuleHandle, FindsLoadedModulesWithoutLoading) {
    test::TestMachine tm;
    HMODULE program = GetModuleHandleA(nullptr);
    ASSERT_TRUE(program);
    EXPECT_EQ(FileNameOf(program), test::WindowsPathOf(fs::read_symlink("/proc/self/exe")));
    EXPECT_EQ(FileNameOf(nullptr), FileNameOf(program));
    // The program "kernel_tests" has no extension: only a trailing dot finds it.
    EXPECT_EQ(GetModuleHandleA("KERNEL_TESTS."), program);
    EXPECT_FALSE(GetModuleHandleA("kernel_tests"));

    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(GetModuleHandleA("QwModTestA.dll"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_FALSE(GetModuleHandleA("QwTestSys.dll"));

    // B brings A with it, as a Windows library brings the libraries it imports from.
    ASSERT_TRUE(LoadLibraryA("QwModTestB.dll"));
    HMODULE a = GetModuleHandleA("QwModTestA.dll");
    ASSERT_TRUE(a);
    EXPECT_EQ(FileNameOf(a), test::WindowsPathOf(test::ProgramFolder() / "QwModTestA.dll"));
    EXPECT_EQ(LoadLibraryA("QwModTestA.dll"), a);

    // The kernel library came with the program.
    HMODULE platform = GetModuleHandleA("libqwkernel.so");
    ASSERT_TRUE(platform);
    EXPECT_EQ(modules::ModuleFromAddress(reinterpret_cast<void*>(&GetLastError)), platform);
}

TEST(GetModuleFileName, CutsALongPathAsWindowsXpDoes) {
    test::TestMachine tm;
    const std::string path = FileNameOf(nullptr);
    const DWORD length = static_cast<DWORD>(path.size());
    ASSERT_GT(length, 5u);
    struct Case {
        DWORD size;
        DWORD result;
        bool terminated;
    };
    const Case cases[] = {
        {length + 10, length, true},
        {length + 1, length, true},
        {length, length, false},  // XP: cut to nSize characters, no terminating null
        {5, 5, false},
        {1, 1, false},
        {0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<char> buffer(length + 20, '#');
        SetLastError(qw::test::kSentinel);
        DWORD n = GetModuleFileNameA(nullptr, buffer.data(), c.size);
        EXPECT_EQ(n, c.result);
        EXPECT_EQ(GetLastError(), qw::test::kSentinel) << "XP leaves the last error alone";
        EXPECT_EQ(std::string(buffer.data(), n), path.substr(0, n));
        EXPECT_EQ(buffer[n], c.terminated ? '\0' : '#');
    }
    SetLastError(qw::test::kSentinel);
    char buffer[8];
    EXPECT_EQ(GetModuleFileNameA(HMODULE(0x12340000), buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

}  // namespace
}  // namespace qw
