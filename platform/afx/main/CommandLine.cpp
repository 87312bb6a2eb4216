#include "CommandLine.h"

namespace qw::afx {
namespace {

void AppendQuoted(const std::string& arg, std::string* out) {
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
        *out += arg;
        return;
    }
    *out += '"';
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: there they are doubled.
        out->append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        *out += c;
    }
    out->append(backslashes * 2, '\\');  // before the closing quote
    *out += '"';
}

}  // namespace

std::string JoinArguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& arg : arguments) {
        if (!line.empty()) line += ' ';
        AppendQuoted(arg, &line);
    }
    return line;
}

}  // namespace qw::afx
