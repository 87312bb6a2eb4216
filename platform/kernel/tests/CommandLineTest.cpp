#include <gtest/gtest.h>

#include "kernel/CommandLine.h"

namespace qw {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, SplitsAsTheMicrosoftRuntime) {
    struct Case {
        const char* line;
        Args argv;
    };
    const Case cases[] = {
        {"prog.exe a b", {"prog.exe", "a", "b"}},
        {"\"C:\\Program Files\\x.exe\" /S", {"C:\\Program Files\\x.exe", "/S"}},
        {"C:\\Program Files\\x.exe", {"C:\\Program", "Files\\x.exe"}},
        {"p \"two words\"\tthree", {"p", "two words", "three"}},
        {"p a\"b c\"d", {"p", "ab cd"}},
        {"p \\\"quoted\\\"", {"p", "\"quoted\""}},  // \" is a literal quote
        {"p a\\\\\"b c\"", {"p", "a\\b c"}},        // 2n backslashes: n, quote groups
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},          // 2n+1: n and a literal quote
        {"p C:\\dir\\ \"D:\\x\\\\\"", {"p", "C:\\dir\\", "D:\\x\\"}},  // backslashes stay
        {"p \"a\"\"b\"", {"p", "a\"b"}},                               // "" inside quotes
        {"p \"\"", {"p", ""}},
        {"\"C:\\a b\\p\".exe rest", {"C:\\a b\\p.exe", "rest"}},  // quotes in argv[0] only group
        {"p \"unterminated tail", {"p", "unterminated tail"}},
        {"p   ", {"p"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(commandline::Split(c.line), c.argv);
    }
}

TEST(CommandLine, QuotingGivesTheArgumentsBack) {
    const Args argv = {"C:\\Program Files\\p.exe",
                       "plain",
                       "",
                       "two words",
                       "a\"b",
                       "trail\\",
                       "sp ace\\",
                       "\\\\server\\share",
                       "; | & $HOME > x",
                       "tab\there"};
    EXPECT_EQ(commandline::Split(commandline::Join(argv)), argv);
    EXPECT_EQ(commandline::Quote("plain"), "plain");
    EXPECT_EQ(commandline::Quote("sp ace\\"), "\"sp ace\\\\\"");
}

}  // namespace
}  // namespace qw
