#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <stringapiset.h>
#include <winerror.h>

#include <string>
#include <utility>

#include "testsupport/TestMachine.h"

namespace {

constexpr DWORD kSentinel = 0xdeadbeef;

// The first character of a byte in the machine's ANSI and OEM code pages.
std::pair<WCHAR, WCHAR> AnsiAndOem(char byte) {
    WCHAR ansi = 0, oem = 0;
    MultiByteToWideChar(CP_ACP, 0, &byte, 1, &ansi, 1);
    MultiByteToWideChar(CP_OEMCP, 0, &byte, 1, &oem, 1);
    return {ansi, oem};
}

TEST(CodePages, MachineGivesAnsiAndOem) {
    qw::test::TestMachine tm;
    EXPECT_EQ(AnsiAndOem('\x80'), std::make_pair(WCHAR(u'Ђ'), WCHAR(u'А')));  // 1251, 866
}

TEST(CodePages, WesternMachinePairsWith437) {
    qw::test::TestMachine tm("os.codepage = 1252\nos.language = en");
    EXPECT_EQ(AnsiAndOem('\x80'), std::make_pair(WCHAR(u'€'), WCHAR(u'Ç')));  // 1252, 437
}

struct ToWideCase {
    const char* what;
    UINT page;
    DWORD flags;
    std::string input;
    int length;  // -1: null-terminated
    std::u16string expected;
    DWORD error;  // kSentinel when the call succeeds
};

void PrintTo(const ToWideCase& c, std::ostream* os) {
    *os << c.what;
}

class ToWide : public ::testing::TestWithParam<ToWideCase> {};

TEST_P(ToWide, ConvertsAsWindows) {
    const ToWideCase& c = GetParam();
    qw::test::TestMachine tm;
    WCHAR out[32];
    SetLastError(kSentinel);
    int needed = MultiByteToWideChar(c.page, c.flags, c.input.c_str(), c.length, nullptr, 0);
    int written = MultiByteToWideChar(c.page, c.flags, c.input.c_str(), c.length, out, 32);
    EXPECT_EQ(GetLastError(), c.error);
    if (c.error != kSentinel) {
        EXPECT_EQ(needed, 0);
        EXPECT_EQ(written, 0);
        return;
    }
    EXPECT_EQ(needed, static_cast<int>(c.expected.size()));
    ASSERT_EQ(written, static_cast<int>(c.expected.size()));
    EXPECT_EQ(std::u16string(out, written), c.expected);
}

using namespace std::string_literals;

const ToWideCase kToWide[] = {
    {"AnsiWithTerminator", CP_ACP, 0, "\xCF\xF0\xE8\xE2\xE5\xF2", -1, u"Привет\0"s, kSentinel},
    {"AnsiCounted", CP_ACP, 0, "\xCF\xF0\xE8\xE2\xE5\xF2", 3, u"При", kSentinel},
    {"CountedKeepsEmbeddedNul", 1251, 0, "a\0b"s, 3, u"a\0b"s, kSentinel},
    // 0x98 has no letter in 1251; Windows passes it through as U+0098.
    {"UnassignedByte", 1251, MB_ERR_INVALID_CHARS, "\x98", 1, u"\u0098", kSentinel},
    {"Oem", CP_OEMCP, 0, "\x8F\xE0\xA8", 3, u"При", kSentinel},
    {"Utf8", CP_UTF8, 0, "\xD0\x96", 2, u"Ж", kSentinel},
    {"Utf8SurrogatePair", CP_UTF8, 0, "\xF0\x9F\x98\x80", 4, u"\U0001F600", kSentinel},
    {"Utf8Invalid", CP_UTF8, 0, "\xC3\x28", 2, u"\uFFFD(", kSentinel},
    {"Utf8InvalidStrict", CP_UTF8, MB_ERR_INVALID_CHARS, "\xC3\x28", 2, u"",
     ERROR_NO_UNICODE_TRANSLATION},
    {"Utf8EncodedSurrogateStrict", CP_UTF8, MB_ERR_INVALID_CHARS, "\xED\xA0\x80", 3, u"",
     ERROR_NO_UNICODE_TRANSLATION},
    {"DoubleByte", 932, 0, "\x82\xA0", 2, u"あ", kSentinel},
    {"DoubleByteCutStrict", 932, MB_ERR_INVALID_CHARS, "\x82", 1, u"",
     ERROR_NO_UNICODE_TRANSLATION},
    {"Composite", 1252, MB_COMPOSITE, "\xE9", 1, u"e\u0301", kSentinel},
    {"GlyphsOnDosPage", 437, MB_USEGLYPHCHARS, "\x01\x7F", 2, u"☺⌂", kSentinel},
    {"NoGlyphsOnWindowsPage", 1251, MB_USEGLYPHCHARS, "\x01", 1, u"\u0001", kSentinel},
    {"Utf8TakesNoOtherFlags", CP_UTF8, MB_PRECOMPOSED, "a", 1, u"", ERROR_INVALID_FLAGS},
    {"UnknownFlag", 1251, 0x100, "a", 1, u"", ERROR_INVALID_FLAGS},
    {"PrecomposedAndComposite", 1251, MB_PRECOMPOSED | MB_COMPOSITE, "a", 1, u"",
     ERROR_INVALID_FLAGS},
    {"UnknownPage", 12345, 0, "a", 1, u"", ERROR_INVALID_PARAMETER},
    {"Utf16IsNoMultiBytePage", 1200, 0, "a", 1, u"", ERROR_INVALID_PARAMETER},
    {"EmptyInput", CP_ACP, 0, "a", 0, u"", ERROR_INVALID_PARAMETER},
};

INSTANTIATE_TEST_SUITE_P(Cases, ToWide, ::testing::ValuesIn(kToWide),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(ToWide, ShortBufferFillsWhatFitsAndFails) {
    qw::test::TestMachine tm;
    WCHAR out[4] = {u'x', u'x', u'x', u'x'};
    SetLastError(kSentinel);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcdef", -1, out, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::u16string(out, 4), u"abcx");
}

TEST(ToWide, RefusesBadBuffers) {
    qw::test::TestMachine tm;
    char same[8] = "abc";
    WCHAR out[4];
    struct Case {
        LPCSTR in;
        LPWSTR out;
        int size;
    };
    const Case cases[] = {{nullptr, out, 4},
                          {"abc", nullptr, 4},
                          {"abc", out, -1},
                          {same, reinterpret_cast<LPWSTR>(same), 4}};
    for (const Case& c : cases) {
        SetLastError(kSentinel);
        EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, c.in, -1, c.out, c.size), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

struct FromWideCase {
    const char* what;
    UINT page;
    DWORD flags;
    std::u16string input;
    int length;
    const char* defaultChar;
    std::string expected;
    BOOL usedDefault;
    DWORD error;
};

void PrintTo(const FromWideCase& c, std::ostream* os) {
    *os << c.what;
}

class FromWide : public ::testing::TestWithParam<FromWideCase> {};

TEST_P(FromWide, ConvertsAsWindows) {
    const FromWideCase& c = GetParam();
    qw::test::TestMachine tm;
    char out[32];
    BOOL used = 77;
    SetLastError(kSentinel);
    int needed = WideCharToMultiByte(c.page, c.flags, c.input.c_str(), c.length, nullptr, 0,
                                     c.defaultChar, nullptr);
    int written = WideCharToMultiByte(c.page, c.flags, c.input.c_str(), c.length, out, 32,
                                      c.defaultChar, c.page == CP_UTF8 ? nullptr : &used);
    EXPECT_EQ(GetLastError(), c.error);
    if (c.error != kSentinel) {
        EXPECT_EQ(needed, 0);
        EXPECT_EQ(written, 0);
        return;
    }
    EXPECT_EQ(needed, static_cast<int>(c.expected.size()));
    ASSERT_EQ(written, static_cast<int>(c.expected.size()));
    EXPECT_EQ(std::string(out, written), c.expected);
    if (c.page != CP_UTF8) {
        EXPECT_EQ(used, c.usedDefault);
    }
}

const FromWideCase kFromWide[] = {
    {"AnsiWithTerminator", CP_ACP, 0, u"Привет", -1, nullptr, "\xCF\xF0\xE8\xE2\xE5\xF2\0"s, FALSE,
     kSentinel},
    {"Oem", CP_OEMCP, 0, u"При", 3, nullptr, "\x8F\xE0\xA8", FALSE, kSentinel},
    {"Yo", 1251, 0, u"Ёё", 2, nullptr, "\xA8\xB8", FALSE, kSentinel},
    {"PassedThroughControl", 1251, 0, u"\u0098", 1, nullptr, "\x98", FALSE, kSentinel},
    // Best fit: the letter without its accent, and that is no default character.
    {"BestFit", 1251, 0, u"café", 4, nullptr, "cafe", FALSE, kSentinel},
    {"NoBestFit", 1251, WC_NO_BEST_FIT_CHARS, u"café", 4, nullptr, "caf?", TRUE, kSentinel},
    {"OwnDefaultChar", 1251, WC_NO_BEST_FIT_CHARS, u"café", 4, "*", "caf*", TRUE, kSentinel},
    {"NoSuchCharacter", 1251, 0, u"中", 1, nullptr, "?", TRUE, kSentinel},
    {"SurrogatePairIsTwoUnits", 1251, 0, u"\U0001F600", 2, nullptr, "??", TRUE, kSentinel},
    {"Utf8", CP_UTF8, 0, u"Ж€", 2, nullptr, "\xD0\x96\xE2\x82\xAC", FALSE, kSentinel},
    {"Utf8LoneSurrogate", CP_UTF8, 0, u"a\xD800"s, 2, nullptr, "a\xEF\xBF\xBD", FALSE, kSentinel},
    {"Utf8HasNoDefaultChar", CP_UTF8, 0, u"a", 1, "?", "", FALSE, ERROR_INVALID_PARAMETER},
    {"Utf8TakesNoFlags", CP_UTF8, WC_COMPOSITECHECK, u"a", 1, nullptr, "", FALSE,
     ERROR_INVALID_FLAGS},
    {"DoubleByte", 932, 0, u"あ", 1, nullptr, "\x82\xA0", FALSE, kSentinel},
    {"DoubleBytePageBestFit", 932, 0, u"é", 1, nullptr, "e", FALSE, kSentinel},
    {"CompositeJoins", 1252, WC_COMPOSITECHECK, u"e\u0301", 2, nullptr, "\xE9", FALSE, kSentinel},
    {"CompositeJoinsCyrillic", 1251, WC_COMPOSITECHECK, u"е\u0308", 2, nullptr, "\xB8", FALSE,
     kSentinel},
    {"CompositeSeparate", 1251, WC_COMPOSITECHECK | WC_SEPCHARS, u"e\u0301", 2, nullptr, "e?", TRUE,
     kSentinel},
    {"CompositeDiscard", 1251, WC_COMPOSITECHECK | WC_DISCARDNS, u"e\u0301", 2, nullptr, "e", FALSE,
     kSentinel},
    {"CompositeDefault", 1251, WC_COMPOSITECHECK | WC_DEFAULTCHAR, u"e\u0301x", 3, nullptr, "?x",
     TRUE, kSentinel},
    {"TwoPairRules", 1251, WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS, u"a", 1, nullptr, "",
     FALSE, ERROR_INVALID_FLAGS},
    {"UnknownFlag", 1251, 0x8, u"a", 1, nullptr, "", FALSE, ERROR_INVALID_FLAGS},
    {"UnknownPage", 12345, 0, u"a", 1, nullptr, "", FALSE, ERROR_INVALID_PARAMETER},
    {"EmptyInput", CP_ACP, 0, u"a", 0, nullptr, "", FALSE, ERROR_INVALID_PARAMETER},
};

INSTANTIATE_TEST_SUITE_P(Cases, FromWide, ::testing::ValuesIn(kFromWide),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(FromWide, ShortBufferFailsAndLeavesUsedDefaultAlone) {
    qw::test::TestMachine tm;
    char out[4] = "xxx";
    BOOL used = 77;
    SetLastError(kSentinel);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", -1, out, 3, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(out, 3), "abc");
    EXPECT_EQ(used, 77);
}

TEST(FromWide, RoundTripsEveryByteOfTheAnsiPage) {
    qw::test::TestMachine tm;
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    WCHAR wide[256];
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, all.c_str(), -1, wide, 256), 256);
    char back[256];
    BOOL used = TRUE;
    ASSERT_EQ(
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, back, 256, nullptr, &used),
        256);
    EXPECT_EQ(std::string(back), all);
    EXPECT_FALSE(used);
}

}  // namespace
