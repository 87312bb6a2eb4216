#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "kernel/CodePage.h"
#include "kernel/FindPattern.h"
#include "kernel/ShortName.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> Aliases(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : shortnames::ListFolder(dir)) out[e.host] = e.alias;
    return out;
}

class ShortNames : public ::testing::Test {
protected:
    void Make(const std::vector<std::string>& names) {
        for (const std::string& n : names) std::ofstream(machine_.DriveC() / n) << "";
    }
    test::TestMachine machine_;
};

TEST_F(ShortNames, Valid83NamesAreTheirOwn) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"WINDOWS", true},   {"win.ini", true},      {"Low1.job", true},  {"AUTOEXEC.BAT", true},
        {"A$B~1.$$$", true}, {"Quellwatt", false},   {"a.b.c", false},    {"has space", false},
        {"x.html", false},   {"a+b.txt", false},     {".profile", false}, {"", false},
        {".", false},        {"TOOLONGNAME", false}, {"name.", false},
    };
    for (const Case& c : cases) EXPECT_EQ(shortnames::IsValid83(c.name), c.valid) << c.name;
}

TEST_F(ShortNames, AliasesFollowTheDocumentedRule) {
    Make({"Program Files", "Quellwatt", "APwrSetup.$$$", "Low Battery Alarm Program.job",
          "a+b=c;d.txt", "index.html", ".bashrc", "many.dots.in.name", "readme.txt",
          "Documents and Settings"});
    auto aliases = Aliases(machine_.DriveC());
    EXPECT_EQ(aliases["Program Files"], "PROGRA~1");
    EXPECT_EQ(aliases["Quellwatt"], "QUELLW~1");
    EXPECT_EQ(aliases["APwrSetup.$$$"], "APWRSE~1.$$$");
    EXPECT_EQ(aliases["Low Battery Alarm Program.job"], "LOWBAT~1.JOB");
    EXPECT_EQ(aliases["a+b=c;d.txt"], "A_B_C_~1.TXT");
    EXPECT_EQ(aliases["index.html"], "INDEX~1.HTM");
    EXPECT_EQ(aliases[".bashrc"], "BASHRC~1");
    EXPECT_EQ(aliases["many.dots.in.name"], "MANYDO~1.NAM");
    EXPECT_EQ(aliases["readme.txt"], "");  // valid 8.3 already
    EXPECT_EQ(aliases["Documents and Settings"], "DOCUME~1");
}

TEST_F(ShortNames, NumbersGoInListingOrderAndSkipTakenNames) {
    // "PROGRA~2" exists as a name of its own, so the second alias is ~3.
    Make({"Program Files", "programme notes.txt", "Program Data", "PROGRA~2", "Programs 2"});
    std::vector<std::string> order;
    for (const auto& e : shortnames::ListFolder(machine_.DriveC()))
        if (e.host != "WINDOWS" && e.host != "Documents and Settings") order.push_back(e.host);
    // Upper-cased names in code order: ' ' < 'M' < 'S' < '~'.
    EXPECT_EQ(order, (std::vector<std::string>{"Program Data", "Program Files",
                                               "programme notes.txt", "Programs 2", "PROGRA~2"}));
    auto aliases = Aliases(machine_.DriveC());
    EXPECT_EQ(aliases["PROGRA~2"], "");
    EXPECT_EQ(aliases["Program Data"], "PROGRA~1");
    EXPECT_EQ(aliases["Program Files"], "PROGRA~3");
    EXPECT_EQ(aliases["programme notes.txt"], "PROGRA~1.TXT");  // another name than PROGRA~1
    EXPECT_EQ(aliases["Programs 2"], "PROGRA~4");
}

TEST_F(ShortNames, TheBaseShrinksAsTheNumberGrows) {
    std::vector<std::string> names;
    for (int i = 0; i < 11; ++i) names.push_back("Alarm program " + std::to_string(100 + i));
    Make(names);
    auto aliases = Aliases(machine_.DriveC());
    EXPECT_EQ(aliases["Alarm program 100"], "ALARMP~1");
    EXPECT_EQ(aliases["Alarm program 108"], "ALARMP~9");
    EXPECT_EQ(aliases["Alarm program 109"], "ALARM~10");
    EXPECT_EQ(aliases["Alarm program 110"], "ALARM~11");
}

TEST_F(ShortNames, CyrillicNamesUpperCaseInTheCodePage) {
    Make({"Отчёт за месяц.txt", "Отчёт.txt"});
    auto entries = shortnames::ListFolder(machine_.DriveC());
    auto find = [&](const std::string& host) {
        return *std::find_if(entries.begin(), entries.end(),
                             [&](const auto& e) { return e.host == host; });
    };
    EXPECT_EQ(find("Отчёт за месяц.txt").alias, codepage::Utf8ToAnsi("ОТЧЁТЗ~1.TXT"));
    EXPECT_EQ(find("Отчёт.txt").alias, "");
    EXPECT_EQ(find("Отчёт.txt").name, codepage::Utf8ToAnsi("Отчёт.txt"));
    EXPECT_EQ(shortnames::Find(entries, codepage::Utf8ToAnsi("отчёт.TXT"))->host, "Отчёт.txt");
    EXPECT_EQ(shortnames::Find(entries, codepage::Utf8ToAnsi("отчётз~1.txt"))->host,
              "Отчёт за месяц.txt");
}

TEST(FindPattern, DosWildcards) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*", "anything.at.all", true},
        {"*.*", "noextension", true},
        {"*.*", "a.b", true},
        {"*.job", "Low1.job", true},
        {"*.JOB", "low1.job", true},
        {"*.job", "Low1.job.bak", false},
        {"*.job", "a.b.job", true},
        {"Low*.job", "Low12.job", true},
        {"Low*.job", "Critical1.job", false},
        {"Low?.job", "Low1.job", true},
        {"Low?.job", "Low12.job", false},
        {"Low?.job", "Low.job", true},  // '?' before a dot may match nothing
        {"a??", "a", true},
        {"a??", "abcd", false},
        {"a?c", "a.c", false},
        {"*.", "README", true},
        {"*.", "readme.txt", false},
        {"*.???", "a.tx", true},
        {"*.???", "abc", true},
        {"*.???", "a.html", false},
        {"abc.", "abc", true},
        {"*.$$$", "APwrSetup.$$$", true},
        {"*e*", "Temp", true},
        {"exact.txt", "EXACT.TXT", true},
        {"exact.txt", "exact.txt2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find::Pattern(c.pattern).Matches(c.name), c.matches)
            << c.pattern << " vs " << c.name;
}

}  // namespace
}  // namespace qw
