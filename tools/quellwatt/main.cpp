// quellwatt: run and inspect an emulated notebook.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

#include "Command.h"
#include "kernel/Machine.h"

namespace qw::cli {
namespace {

// Keeps the table of verbs, prints help from their usage texts and hands the command line to one
// of them. Registration objects fill the table before main runs, and main then reads the leading
// options, finds the verb by name and turns its result or exception into the exit status. The
// chosen machine travels in the environment, the other options in an Options object. The table is
// a static inside a function so that it exists as soon as the first Registration asks for it, in
// whatever order the files are initialized.
std::vector<Verb>& Table() {
    static std::vector<Verb> verbs;
    return verbs;
}

// The help's layout: forms indented, their texts in one column after the widest form
// that leaves room for text, wrapped to the line width. A wider form stands on its own
// line, its text below it in the column.
constexpr size_t kIndent = 2;
constexpr size_t kGap = 2;
constexpr size_t kWidestForm = 32;
constexpr size_t kLineWidth = 80;

struct UsageLine {
    std::string form;  // empty for a note under the form before it
    std::string text;
};

// Each line is cut at its first tab. A line that begins with one gets an empty form, which makes
// it a note, and a line without one is all form.
std::vector<UsageLine> UsageLines(const std::vector<const Verb*>& verbs) {
    std::vector<UsageLine> lines;
    for (const Verb* v : verbs) {
        std::istringstream in(v->usage);
        std::string line;
        while (std::getline(in, line)) {
            size_t tab = line.find('\t');
            if (tab == std::string::npos)
                lines.push_back({line, {}});
            else
                lines.push_back({line.substr(0, tab), line.substr(tab + 1)});
        }
    }
    return lines;
}

// The text column is the same for every verb's help, so one verb's help looks as it
// does in the whole list.
size_t TextColumn() {
    std::vector<const Verb*> all;
    for (const Verb& v : Table()) all.push_back(&v);
    // Forms wider than kWidestForm are not counted. If the widest one counted has 30 characters,
    // the column is 2 + 30 + 2 = 34.
    size_t width = 0;
    for (const UsageLine& l : UsageLines(all))
        if (l.form.size() <= kWidestForm) width = std::max(width, l.form.size());
    return kIndent + width + kGap;
}

void PrintUsage(std::ostream& out, const std::vector<const Verb*>& verbs) {
    const size_t column = TextColumn();
    for (const UsageLine& l : UsageLines(verbs)) {
        std::string head = l.form.empty() ? std::string() : std::string(kIndent, ' ') + l.form;
        // With the column at 34, a form of 30 characters just fits beside its text, while one of
        // 33 needs 37, so it is printed at once and its text starts on a fresh row.
        if (head.size() + kGap > column) {
            out << head << "\n";
            head.clear();
        }
        std::istringstream words(l.text);
        std::string word;
        std::string row = head;
        bool rowHasWords = false;
        while (words >> word) {
            // A row may fill the line width exactly. A single word too long for the line is not
            // split, since a row without words is never broken.
            if (rowHasWords && row.size() + 1 + word.size() > kLineWidth) {
                out << row << "\n";
                row.clear();
                rowHasWords = false;
            }
            // The first word of a row is preceded by padding up to the column, whether the row
            // holds a form or is empty; later words get one space.
            if (rowHasWords)
                row += ' ';
            else
                row.resize(column, ' ');
            row += word;
            rowHasWords = true;
        }
        // Prints the last row, or a form that has no text. If the form already stood on its own
        // line and no text follows, no blank line is added.
        if (rowHasWords || !head.empty()) out << row << "\n";
    }
}

void PrintHelp(std::ostream& out) {
    out << "usage: quellwatt [--machine DIR] [--json] VERB ARGS...\n"
           "The machine is DIR, else $QW_MACHINE, else the default machine.\n"
           "Exit status: 0 success, 1 failure, 2 usage error.\n\nVerbs:\n";
    std::vector<const Verb*> verbs;
    for (const Verb& v : Table()) verbs.push_back(&v);
    // The order in which different files register is not fixed by the language, so the help sorts
    // by name. Only pointers are moved; the table keeps its order.
    std::stable_sort(verbs.begin(), verbs.end(),
                     [](const Verb* a, const Verb* b) { return a->name < b->name; });
    PrintUsage(out, verbs);
}

}  // namespace

Registration::Registration(Verb verb) {
    Table().push_back(std::move(verb));
}

const std::vector<Verb>& Verbs() {
    return Table();
}

// Escapes the quote, the backslash and control characters. Bytes from 0x80 up pass unchanged, so
// the text must already be UTF-8; reading them as unsigned keeps them out of the control character
// branch.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

}  // namespace qw::cli

int main(int argc, char** argv) {
    using namespace qw::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    size_t i = 0;
    // Options count only before the verb. The loop ends at the first argument that does not start
    // with a dash, or at a lone dash, and everything after the verb belongs to the verb.
    while (i < args.size() && args[i].size() > 1 && args[i][0] == '-' && args[i] != "-") {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            PrintHelp(std::cout);
            return kOk;
        } else if (a == "--json") {
            options.json = true;
            ++i;
        } else if (a == "--machine") {
            if (i + 1 >= args.size()) {
                std::cerr << "quellwatt: --machine needs a directory\n";
                return kUsage;
            }
            // Set before the verb runs, and overwriting a value already there, so the option wins
            // over the environment and a later --machine over an earlier one.
            setenv("QW_MACHINE", args[i + 1].c_str(), 1);
            i += 2;
        } else if (a.rfind("--machine=", 0) == 0) {
            // 10 is the length of --machine= with its equals sign.
            setenv("QW_MACHINE", a.substr(10).c_str(), 1);
            ++i;
        } else {
            std::cerr << "quellwatt: unknown option " << a << "\n";
            return kUsage;
        }
    }
    // A missing verb is a usage error, so the help goes to the error stream; asked for with
    // --help, it goes to standard output with success.
    if (i >= args.size()) {
        PrintHelp(std::cerr);
        return kUsage;
    }
    std::string name = args[i];
    std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
    for (const Verb& v : Verbs()) {
        if (v.name != name) continue;
        // A help word anywhere among the arguments wins before the verb is run, so help needs no
        // machine.
        for (const std::string& a : rest) {
            if (a == "--help" || a == "-h" || a == "/?") {
                std::cout << "usage:\n";
                PrintUsage(std::cout, {&v});
                return kOk;
            }
        }
        try {
            return v.run(rest, options);
        } catch (const UsageError& e) {
            // The specific handler stands before the general one, so wrong arguments end with
            // kUsage and other standard exceptions with kFailed.
            std::cerr << "quellwatt " << name << ": " << e.what() << "\n";
            return kUsage;
        } catch (const std::exception& e) {
            std::cerr << "quellwatt " << name << ": " << e.what() << "\n";
            return kFailed;
        }
    }
    // Reached only when no name matched, since every path after a match returns.
    std::cerr << "quellwatt: unknown verb '" << name << "' (see quellwatt --help)\n";
    return kUsage;
}
