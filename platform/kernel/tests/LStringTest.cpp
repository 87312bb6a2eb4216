#include <gtest/gtest.h>
#include <lstring.h>

#include <string>
#include <vector>

#include "kernel/CodePage.h"
#include "testsupport/TestMachine.h"

namespace {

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
        {" a ", " A ", 0},  // the 98 family's service-pack letter
        {" A ", " B ", -1},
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

}  // namespace
