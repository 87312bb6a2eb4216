// The verbs the command line's README documents are the ones `quellwatt --help` prints,
// and the help lines its texts up itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/ChildProcess.h"

namespace qw {
namespace {

// The forms of the README's "## Verbs" section, its items "- `FORM` — what it does".
std::multiset<std::string> DocumentedForms() {
    std::ifstream in(QW_CLI_README);
    EXPECT_TRUE(in) << "cannot read " << QW_CLI_README;
    std::multiset<std::string> forms;
    std::string line;
    bool inVerbs = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) {
            inVerbs = line == "## Verbs";
        } else if (inVerbs && line.rfind("- `", 0) == 0) {
            size_t end = line.find('`', 3);
            if (end != std::string::npos) forms.insert(line.substr(3, end - 3));
        }
    }
    EXPECT_FALSE(forms.empty()) << "no verbs under \"## Verbs\" in " << QW_CLI_README;
    return forms;
}

// One line of the help's verb list: a form at the indent, its text after a gap of two
// blanks or more, or a line of text alone (its column is where the text starts).
struct HelpLine {
    std::string raw;
    std::string form;
    size_t textColumn = std::string::npos;
};

constexpr size_t kIndent = 2;

std::vector<HelpLine> VerbLines(const std::string& help, const std::string& header) {
    std::istringstream in(help);
    std::string line;
    while (std::getline(in, line) && line != header) {
    }
    std::vector<HelpLine> lines;
    while (std::getline(in, line)) {
        HelpLine l{line, {}, line.find_first_not_of(' ')};
        if (l.textColumn == kIndent) {
            size_t gap = line.find("  ", kIndent);
            l.form = line.substr(kIndent, gap == std::string::npos ? gap : gap - kIndent);
            l.textColumn = gap == std::string::npos ? gap : line.find_first_not_of(' ', gap);
        }
        lines.push_back(l);
    }
    return lines;
}

std::multiset<std::string> Forms(const std::vector<HelpLine>& lines) {
    std::multiset<std::string> forms;
    for (const HelpLine& l : lines)
        if (!l.form.empty()) forms.insert(l.form);
    return forms;
}

// What one side has that the other lacks, one form a line.
std::string Missing(const std::multiset<std::string>& from, const std::multiset<std::string>& in) {
    std::string out;
    std::multiset<std::string> rest = in;
    for (const std::string& f : from) {
        auto it = rest.find(f);
        if (it == rest.end())
            out += "  " + f + "\n";
        else
            rest.erase(it);
    }
    return out;
}

TEST(Help, ListsTheVerbsTheReadmeDocuments) {
    auto help = test::Run("quellwatt", {"--help"});
    ASSERT_EQ(help.exitCode, 0) << help.err;
    std::multiset<std::string> printed = Forms(VerbLines(help.out, "Verbs:"));
    std::multiset<std::string> documented = DocumentedForms();
    EXPECT_EQ(Missing(printed, documented), "")
        << "printed by quellwatt --help, missing from " << QW_CLI_README;
    EXPECT_EQ(Missing(documented, printed), "")
        << "documented in " << QW_CLI_README << ", not printed by quellwatt --help";
}

TEST(Help, TextsStartInOneColumnWithinTheLineWidth) {
    auto help = test::Run("quellwatt", {"--help"});
    ASSERT_EQ(help.exitCode, 0) << help.err;
    std::vector<HelpLine> lines = VerbLines(help.out, "Verbs:");
    ASSERT_FALSE(lines.empty()) << help.out;
    std::map<size_t, std::string> columns;  // text column -> a line that has it
    for (size_t i = 0; i < lines.size(); ++i) {
        const HelpLine& l = lines[i];
        EXPECT_LE(l.raw.size(), 80u) << l.raw;
        if (l.textColumn != std::string::npos) {
            columns.emplace(l.textColumn, l.raw);
        } else {
            // A form too wide for the column has its text on the next line.
            ASSERT_LT(i + 1, lines.size()) << l.raw;
            EXPECT_TRUE(lines[i + 1].form.empty()) << l.raw << "\n" << lines[i + 1].raw;
        }
    }
    std::string seen;
    for (const auto& [column, line] : columns) seen += std::to_string(column) + ": " + line + "\n";
    EXPECT_EQ(columns.size(), 1u) << "texts start in more than one column:\n" << seen;
    // The column follows the widest form that shares its line with its text.
    size_t widest = 0;
    for (const HelpLine& l : lines)
        if (!l.form.empty() && l.textColumn != std::string::npos)
            widest = std::max(widest, l.form.size());
    EXPECT_EQ(columns.begin()->first, kIndent + widest + 2) << help.out;
}

TEST(Help, EachVerbsHelpShowsItsOwnForms) {
    std::map<std::string, std::multiset<std::string>> byVerb;
    for (const std::string& form : DocumentedForms())
        byVerb[form.substr(0, form.find(' '))].insert(form);
    for (const auto& [verb, forms] : byVerb) {
        auto help = test::Run("quellwatt", {verb, "--help"});
        EXPECT_EQ(help.exitCode, 0) << verb << ": " << help.err;
        EXPECT_EQ(Forms(VerbLines(help.out, "usage:")), forms) << help.out;
    }
}

}  // namespace
}  // namespace qw
