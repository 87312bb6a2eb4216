// LoadStringA over the strings of KernelTests.rc (a program) and ModTestB.rc (a library).
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winerror.h>
#include <winuser.h>

#include <cstring>
#include <string>

#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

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
    SetLastError(qw::test::kSentinel);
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

TEST(StringResource, ATrailingBlankStaysAndEveryBlockOfSixteenIsFound) {
    test::TestMachine machine;
    // String 40 lies in the third block, alone; its text ends in a blank.
    Loaded forty = Load(GetModuleHandleA(nullptr), 40);
    EXPECT_EQ(forty.result, 36);
    EXPECT_EQ(forty.text.back(), ' ');
    EXPECT_EQ(forty.text.substr(0, 8), "\xD1\xEE\xF0\xEE\xEA\xEE\xE2\xE0");  // "Сорокова"
}

TEST(StringResource, ShortBufferMissingStringAndModuleWithoutTable) {
    test::TestMachine machine;
    Loaded cut = Load(GetModuleHandleA(nullptr), 2, 4);
    EXPECT_EQ(cut.result, 3);
    EXPECT_EQ(cut.text, "pla");

    // No block for 99; a block for 5, but no string in its place.
    for (UINT id : {99u, 5u}) {
        Loaded missing = Load(GetModuleHandleA(nullptr), id);
        EXPECT_EQ(missing.result, 0) << id;
        EXPECT_EQ(missing.text, "") << id;
        EXPECT_EQ(missing.error, static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND)) << id;
    }

    HMODULE noTable = LoadLibraryA("QwModTestA.dll");
    ASSERT_TRUE(noTable);
    EXPECT_EQ(Load(noTable, 1).error, static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
    FreeLibrary(noTable);

    char buffer[4];
    SetLastError(qw::test::kSentinel);
    EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), 1, buffer, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The program carries strings 1-3 in Russian and 1-2 in English: the machine's language
// chooses the block, and a string that only the other language has is not found. (One
// machine per process: each case is a test of its own.)
struct LanguageCase {
    const char* language;
    UINT id;
    const char* text;
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.language << " " << c.id;
}

class StringLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(StringLanguage, TheMachinesLanguageChoosesTheTable) {
    const LanguageCase& c = GetParam();
    test::TestMachine machine(std::string("os.language = ") + c.language);
    Loaded loaded = Load(GetModuleHandleA(nullptr), c.id);
    EXPECT_EQ(loaded.text, c.text);
    if (*c.text == '\0') {
        EXPECT_EQ(loaded.error, static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StringLanguage,
    ::testing::Values(LanguageCase{"ru", 1, "\xD3\xF2\xE8\xEB\xE8\xF2\xE0"},
                      LanguageCase{"ru", 3,
                                   "\xD2\xEE\xEB\xFC\xEA\xEE \xEF\xEE-\xF0\xF3\xF1\xF1\xEA\xE8"},
                      LanguageCase{"en", 1, "Utility"}, LanguageCase{"en", 3, ""},
                      // Neither language of the program: English comes before the rest.
                      LanguageCase{"ja", 1, "Utility"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) {
        return std::string(info.param.language) + "_" + std::to_string(info.param.id);
    });

}  // namespace
}  // namespace qw
