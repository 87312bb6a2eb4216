// The machine's line logs as a person reads them: events.log's events, built with
// events::Line, each a line with the time, the process and the program.
#include <errno.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "kernel/EventsLog.h"
#include "testsupport/LogEntries.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

TEST(EventsLog, AnEventIsItsWordsAndDetailsAfterTheTimeTheProcessAndTheProgram) {
    test::TestMachine tm;
    struct Case {
        events::Line line;
        const char* text;
    } cases[] = {
        {events::Line("start").Add("pid", 42).Add("program", "C:\\Program Files\\A B\\x.exe"),
         "start pid=42 program=C:\\Program Files\\A B\\x.exe"},
        {events::Line("box open")
             .Add("owner", HWND(0xc0040))
             .AddHex("style", 0x10)
             .Quoted("caption", "say \"hi\" C:\\x"),
         "box open owner=0x000c0040 style=0x00000010 caption=\"say \\\"hi\\\" C:\\\\x\""},
        {events::Line("suspend").Add("force", true).Add("wake_events", false),
         "suspend force=1 wake_events=0"},
        {events::Line("notice").Add("error", DWORD(0xffffffff)).Add("profile", WORD(7)),
         "notice error=4294967295 profile=7"},
        {events::Line("power PBT_APMSUSPEND").Add("windows", 2u).Words("").Words("source=mains"),
         "power PBT_APMSUSPEND windows=2 source=mains"},
        // A line is one line whatever the text holds.
        {events::Line("endsession refused").Add("class", "Tab\tNew\nLine"),
         "endsession refused class=Tab New Line"},
    };
    for (const Case& c : cases) EXPECT_TRUE(events::Record(c.line)) << c.text;

    std::vector<test::LogEntry> entries = test::LogEntries(tm.ReadFile("events.log"));
    ASSERT_EQ(entries.size(), std::size(cases));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].text, cases[i].text);
        EXPECT_EQ(entries[i].pid, getpid());
        EXPECT_EQ(entries[i].program, program_invocation_short_name);
    }
}

TEST(EventsLog, ALongEventIsCutToOneLineOf1024Bytes) {
    test::TestMachine tm;
    EXPECT_TRUE(events::Record(events::Line("long").Add("text", std::string(3000, 'x'))));
    EXPECT_TRUE(events::Record("short"));
    std::string log = tm.ReadFile("events.log");
    size_t end = log.find('\n');
    EXPECT_EQ(end + 1, 1024u);
    EXPECT_EQ(test::LogTexts(log).back(), "short");
}

TEST(EventsLog, WithoutAMachineNothingIsWrittenAndErrnoIsKept) {
    std::filesystem::path missing =
        std::filesystem::temp_directory_path() / ("qw-no-machine-" + std::to_string(getpid()));
    setenv("QW_MACHINE", missing.c_str(), 1);
    errno = EDOM;
    EXPECT_FALSE(events::Record(events::Line("lid close").Add("source", "mains")));
    EXPECT_EQ(errno, EDOM);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace qw
