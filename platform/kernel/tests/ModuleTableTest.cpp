#include <gtest/gtest.h>
#include <libloaderapi.h>

#include "kernel/ModuleTable.h"
#include "kernel/tests/ModuleTestFiles.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

TEST(ModuleTable, AnOffsetFindsTheSameProcedureInTheLibraryLoadedAgain) {
    test::TestMachine tm;
    HMODULE a = LoadLibraryA("QwModTestA.dll");
    ASSERT_TRUE(a);
    const void* answer = reinterpret_cast<const void*>(GetProcAddress(a, "QwAnswer"));
    EXPECT_EQ(modules::HostPath(a), test::ProgramFolder() / "QwModTestA.dll");
    EXPECT_EQ(modules::ModuleFromAddress(answer), a);
    HMODULE holder = nullptr;
    uintptr_t offset = 0;
    ASSERT_TRUE(modules::AddressToOffset(answer, &holder, &offset));
    EXPECT_EQ(holder, a);
    EXPECT_EQ(modules::BaseAddress(a) + offset, reinterpret_cast<uintptr_t>(answer));
    EXPECT_EQ(modules::OffsetToAddress(a, offset), answer);

    // Loaded again after B took address space, the library may lie elsewhere.
    ASSERT_TRUE(FreeLibrary(a));
    EXPECT_EQ(modules::OffsetToAddress(a, offset), nullptr);
    EXPECT_TRUE(modules::HostPath(a).empty());
    ASSERT_TRUE(LoadLibraryA("QwModTestB.dll"));
    HMODULE again = LoadLibraryA("QwModTestA.dll");
    auto proc = reinterpret_cast<int (*)()>(modules::OffsetToAddress(again, offset));
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(reinterpret_cast<const void*>(proc),
              reinterpret_cast<const void*>(GetProcAddress(again, "QwAnswer")));
    EXPECT_EQ(proc(), 42);
}

TEST(ModuleTable, AddressesOutsideEveryModuleHaveNone) {
    test::TestMachine tm;
    int local = 0;
    HMODULE holder = nullptr;
    uintptr_t offset = 0;
    EXPECT_FALSE(modules::ModuleFromAddress(&local));
    EXPECT_FALSE(modules::AddressToOffset(&local, &holder, &offset));
    HMODULE program = GetModuleHandleA(nullptr);
    EXPECT_EQ(modules::ModuleFromAddress(reinterpret_cast<const void*>(&test::ProgramFolder)),
              program);
    EXPECT_EQ(modules::HostPath(program), std::filesystem::read_symlink("/proc/self/exe"));
}

}  // namespace
}  // namespace qw
