#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <lstring.h>
#include <winerror.h>
#include <winnls.h>

#include <string>
#include <vector>

#include "kernel/CodePage.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace {

using qw::test::kSentinel;

// Texts are written in UTF-8 here and handed to the calls in the machine's code page.
std::string Ansi(const char* utf8) {
    return qw::codepage::Utf8ToAnsi(utf8);
}

TEST(lstrcmpA, SortsAsWindowsDoesForRussianAndEnglish) {
    qw::test::TestMachine tm;
    // Each text sorts strictly before the next.
    const char* sorted[] = {
        "",
        "-",  // weighs only on the last level
        " ",  // white space and punctuation ...
        "!",     "_",
        "+",  // ... then the other symbols ...
        "0",  // ... then digits, one by one ...
        "1",     "10",  "9",
        "a",  // ... then letters: case counts only on a tie, lower case first
        "A",     "ab",  "Ab", "abc", "coop",
        "co-op",  // the hyphen weighs less than any letter
        "cop",   "z",
        "а",  // Cyrillic after Latin
        "А",     "ая",  "Б",  "е",   "Е",    "еж",
        "ёж",  // ё sorts as е with an accent, and accents count before case
        "Ёж",    "ежа", "ж",  "иб",
        "йа",  // й is a letter of its own
        "к",     "ъ",   "ы",  "ь",   "э",    "ю",  "я", "Я",
    };
    std::vector<std::string> texts;
    for (const char* s : sorted) texts.push_back(Ansi(s));
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(lstrcmpA(texts[i].c_str(), texts[i].c_str()), 0) << sorted[i];
        for (size_t j = i + 1; j < texts.size(); ++j) {
            EXPECT_EQ(lstrcmpA(texts[i].c_str(), texts[j].c_str()), -1)
                << '"' << sorted[i] << "\" < \"" << sorted[j] << '"';
            EXPECT_EQ(lstrcmpA(texts[j].c_str(), texts[i].c_str()), 1)
                << '"' << sorted[j] << "\" > \"" << sorted[i] << '"';
        }
    }
}

TEST(lstrcmpA, IgnoringCaseKeepsTheLinguisticOrder) {
    qw::test::TestMachine tm;
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"abc", "ABC", 0},   {"ёлка", "ЁЛКА", 0}, {"Привет", "пРИВЕТ", 0},
        {"ёлка", "елка", 1},  // the accent still counts
        {"_", "a", -1},       // an ordinal comparison would put '_' after 'A'
        {"Z", "a", 1},       {"Я", "а", 1},       {"Профиль 10", "профиль 9", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lstrcmpiA(Ansi(c.a).c_str(), Ansi(c.b).c_str()), c.expected)
            << c.a << " vs " << c.b;
    }
}

TEST(lstrcmpA, NullSortsFirst) {
    qw::test::TestMachine tm;
    EXPECT_EQ(lstrcmpA(nullptr, nullptr), 0);
    EXPECT_EQ(lstrcmpA(nullptr, ""), -1);
    EXPECT_EQ(lstrcmpA("", nullptr), 1);
    EXPECT_EQ(lstrcmpiA(nullptr, "a"), -1);
}

TEST(CompareStringA, FlagsAndLocales) {
    qw::test::TestMachine tm;
    struct Case {
        LCID locale;
        DWORD flags;
        std::string a;  // in the locale's code page
        int countA;
        std::string b;
        int result;
    };
    constexpr LCID kEnglish = 0x0409;
    const Case cases[] = {
        {kEnglish, 0, "e", -1, "\xE9", CSTR_LESS_THAN},  // é
        {kEnglish, 0, "\xE9", -1, "f", CSTR_LESS_THAN},
        {kEnglish, NORM_IGNORENONSPACE, "r\xE9sum\xE9", -1, "resume", CSTR_EQUAL},
        {kEnglish, NORM_IGNORENONSPACE | NORM_IGNORECASE, "\xC9T\xC9", -1, "ete", CSTR_EQUAL},
        {kEnglish, 0, "\xE6on", -1, "aeon", CSTR_EQUAL},  // æ expands to ae
        {kEnglish, 0,
         "stra\xDF"
         "e",
         -1, "strasse", CSTR_EQUAL},  // ß to ss
        {kEnglish, NORM_IGNORESYMBOLS, "a-b c!", -1, "abc", CSTR_EQUAL},
        {kEnglish, 0, "co-op", -1, "coop", CSTR_GREATER_THAN},
        // In the string sort the hyphen is a symbol, and symbols come before letters.
        {kEnglish, SORT_STRINGSORT, "co-op", -1, "coop", CSTR_LESS_THAN},
        {kEnglish, 0, "abcdef", 3, "abc", CSTR_EQUAL},
        {kEnglish, 0,
         "a\x01"
         "b",
         -1, "ab", CSTR_EQUAL},  // controls weigh nothing
        {LOCALE_USER_DEFAULT, 0, Ansi("ёж"), -1, Ansi("ежи"), CSTR_LESS_THAN},
        {LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, Ansi("Ёж"), -1, Ansi("ёж"), CSTR_EQUAL},
        {0x0419, 0, Ansi("яблоко"), -1, "apple", CSTR_GREATER_THAN},
    };
    for (const Case& c : cases) {
        SetLastError(kSentinel);
        EXPECT_EQ(CompareStringA(c.locale, c.flags, c.a.c_str(), c.countA, c.b.c_str(), -1),
                  c.result)
            << qw::codepage::WideToUtf8(qw::codepage::ToWide(c.a, 1252)) << " / "
            << qw::codepage::WideToUtf8(qw::codepage::ToWide(c.b, 1252)) << " flags " << c.flags;
        EXPECT_EQ(GetLastError(), kSentinel);
    }
}

TEST(CompareStringA, RefusesBadArguments) {
    qw::test::TestMachine tm;
    struct Case {
        LCID locale;
        DWORD flags;
        LPCSTR a;
        LPCSTR b;
        DWORD error;
    };
    const Case cases[] = {
        {LOCALE_USER_DEFAULT, 0x8, "a", "b", ERROR_INVALID_FLAGS},
        {LOCALE_USER_DEFAULT, 0x10000000, "a", "b", ERROR_INVALID_FLAGS},
        {LOCALE_USER_DEFAULT, 0, nullptr, "b", ERROR_INVALID_PARAMETER},
        {LOCALE_USER_DEFAULT, 0, "a", nullptr, ERROR_INVALID_PARAMETER},
        {0x0401, 0, "a", "b", ERROR_INVALID_PARAMETER},  // a locale this system lacks
        {0x0019, 0, "a", "b", ERROR_INVALID_PARAMETER},  // a language without a country
    };
    for (const Case& c : cases) {
        SetLastError(kSentinel);
        EXPECT_EQ(CompareStringA(c.locale, c.flags, c.a, -1, c.b, -1), 0);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST(lstrcpynA, CopiesAtMostOneLessAndTerminates) {
    struct Case {
        int max;
        std::string expected;
    };
    const Case cases[] = {{1, ""}, {3, "ab"}, {6, "abcde"}, {7, "abcdef"}, {50, "abcdef"}};
    for (const Case& c : cases) {
        char buffer[16] = "xxxxxxxxxxxxxxx";
        EXPECT_EQ(lstrcpynA(buffer, "abcdef", c.max), buffer);
        EXPECT_EQ(std::string(buffer), c.expected) << c.max;
    }
    char untouched[4] = "xyz";
    EXPECT_EQ(lstrcpynA(untouched, "abc", 0), untouched);
    EXPECT_STREQ(untouched, "xyz");
    EXPECT_EQ(lstrcpynA(nullptr, "abc", 3), nullptr);
}

TEST(lstrcpyA, CopyConcatenateAndLength) {
    char buffer[16];
    EXPECT_EQ(lstrcpyA(buffer, "Quell"), buffer);
    EXPECT_EQ(lstrcatA(buffer, "watt"), buffer);
    EXPECT_STREQ(buffer, "Quellwatt");
    EXPECT_EQ(lstrlenA(buffer), 9);
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_EQ(lstrcpyA(nullptr, "a"), nullptr);
    EXPECT_EQ(lstrcatA(buffer, nullptr), nullptr);
}

}  // namespace
