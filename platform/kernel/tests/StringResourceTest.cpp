#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <qwresource.h>
#include <winerror.h>
#include <winuser.h>

#include <cstring>
#include <string>

#include "testsupport/TestMachine.h"

QW_STRINGTABLE({1, "Утилита"}, {2, "plain"});

namespace qw {
namespace {

struct Loaded {
    int result;
    std::string text;
    DWORD error;
};

Loaded Load(HINSTANCE module, UINT id, int size = 64) {
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    SetLastError(0xdeadbeef);
    int n = LoadStringA(module, id, buffer, size);
    return {n, std::string(buffer), GetLastError()};
}

TEST(StringResource, TextComesInTheMachinesCodePageFromTheRightModule) {
    test::TestMachine machine;
    Loaded own = Load(GetModuleHandleA(nullptr), 1);
    EXPECT_EQ(own.result, 7);
    EXPECT_EQ(own.text, "\xD3\xF2\xE8\xEB\xE8\xF2\xE0");  // "Утилита" in 1251

    HMODULE library = LoadLibraryA("QwModTestB.dll");
    ASSERT_TRUE(library);
    Loaded theirs = Load(library, 1);
    EXPECT_EQ(theirs.result, 10);
    EXPECT_EQ(theirs.text, "\xE1\xE8\xE1\xEB\xE8\xEE\xF2\xE5\xEA\xE0");
    EXPECT_TRUE(FreeLibrary(library));
}

TEST(StringResource, ShortBufferMissingStringAndModuleWithoutTable) {
    test::TestMachine machine;
    Loaded cut = Load(GetModuleHandleA(nullptr), 2, 4);
    EXPECT_EQ(cut.result, 3);
    EXPECT_EQ(cut.text, "pla");

    Loaded missing = Load(GetModuleHandleA(nullptr), 99);
    EXPECT_EQ(missing.result, 0);
    EXPECT_EQ(missing.text, "");
    EXPECT_EQ(missing.error, static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));

    HMODULE noTable = LoadLibraryA("QwModTestA.dll");
    ASSERT_TRUE(noTable);
    EXPECT_EQ(Load(noTable, 1).error, static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
    FreeLibrary(noTable);

    char buffer[4];
    SetLastError(0xdeadbeef);
    EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), 1, buffer, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
}  // namespace qw
