#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <ntstatus.h>
#include <stdlib.h>
#include <winerror.h>

#include <fstream>
#include <sstream>

#include "kernel/tests/ModuleTestFiles.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

// The entry point's calls, one word a line, as QwModTestC.dll notes them.
class EntryPointLog {
public:
    explicit EntryPointLog(const test::TestMachine& tm) : file_(tm.Dir() / "dllmain.log") {
        setenv("QW_DLLMAIN_LOG", file_.c_str(), 1);
    }
    ~EntryPointLog() {
        unsetenv("QW_DLLMAIN_LOG");
        unsetenv("QW_DLLMAIN_REFUSE");
    }
    std::string Calls() const {
        std::ifstream in(file_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path file_;
};

TEST(DllMain, AttachOnTheFirstLoadDetachWhenTheLastReferenceGoes) {
    test::TestMachine tm;
    EntryPointLog log(tm);
    HMODULE first = LoadLibraryA("QwModTestC.dll");
    ASSERT_TRUE(first);
    HMODULE second = LoadLibraryA("qwmodtestc");
    EXPECT_EQ(second, first);
    auto attached = reinterpret_cast<int (*)()>(GetProcAddress(first, "QwAttached"));
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(attached(), 1);
    EXPECT_EQ(log.Calls(), "attach\n");
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_EQ(log.Calls(), "attach\n");
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(log.Calls(), "attach\ndetach\n");
}

TEST(DllMain, ARefusedAttachFailsTheLoadAndUnloadsTheLibrary) {
    test::TestMachine tm;
    EntryPointLog log(tm);
    setenv("QW_DLLMAIN_REFUSE", "1", 1);
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(LoadLibraryA("QwModTestC.dll"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    // Windows lets the library undo its work before it goes.
    EXPECT_EQ(log.Calls(), "attach\ndetach\n");
    EXPECT_FALSE(GetModuleHandleA("QwModTestC.dll"));

    unsetenv("QW_DLLMAIN_REFUSE");
    HMODULE module = LoadLibraryA("QwModTestC.dll");
    ASSERT_TRUE(module);
    EXPECT_EQ(log.Calls(), "attach\ndetach\nattach\n");
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(DllMain, AProgramStartsOnlyWhenTheLibrariesItCameWithInitialise) {
    test::TestMachine tm;
    EntryPointLog log(tm);
    const std::string probe = (test::ProgramFolder() / "QwDllMainProbe").string();
    test::RunResult ok = test::Run(probe, {});
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_EQ(ok.out, "attached=1\n");
    EXPECT_EQ(log.Calls(), "attach\n");

    setenv("QW_DLLMAIN_REFUSE", "1", 1);
    test::RunResult refused = test::Run(probe, {});
    EXPECT_EQ(refused.exitCode, static_cast<int>(STATUS_DLL_INIT_FAILED & 0xFF));
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "QwDllMainProbe: QwModTestC.dll failed to initialise (0xC0000142)\n");
}

}  // namespace
}  // namespace qw
