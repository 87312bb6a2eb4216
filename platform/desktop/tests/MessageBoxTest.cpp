// Message boxes answered by the machine's user: the script in user.script (the
// in-process desktop) and a person through `quellwatt answer` (desktopd).
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <winerror.h>
#include <winuser.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "BootedMachine.h"
#include "Peer.h"
#include "desktop/client/DesktopControl.h"
#include "testsupport/TestMachine.h"

namespace {

namespace control = qw::desktop::control;
using qw::desktop::proto::BoxInfo;

void WriteScript(const qw::test::TestMachine& m, const std::string& text) {
    std::ofstream(m.Dir() / "user.script", std::ios::binary) << text;
}

// The box list once `done` holds for it; the desktop tells nobody when a box
// opens or its thread's connection has been dropped, so this looks again.
std::vector<BoxInfo> BoxesWhen(bool (*done)(const std::vector<BoxInfo>&)) {
    std::vector<BoxInfo> boxes;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (control::ListBoxes(&boxes) && !done(boxes) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return boxes;
}

struct ScriptCase {
    const char* name;
    const char* script;
    const char* text;
    UINT style;
    int expected;
    const char* logged;  // a part of events.log
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptedBox : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptedBox, AnswersAsTheScriptSays) {
    qw::test::TestMachine m;
    WriteScript(m, GetParam().script);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(MessageBoxA(HWND(), GetParam().text, "Quellwatt", GetParam().style),
              GetParam().expected);
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    std::string log = m.ReadFile("events.log");
    EXPECT_NE(
        log.find(std::string("box open id=1 owner=0x00000000 pid=") + std::to_string(getpid())),
        std::string::npos)
        << log;
    EXPECT_NE(log.find(" caption=\"Quellwatt\" text=\""), std::string::npos) << log;
    EXPECT_NE(log.find(GetParam().logged), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedBox,
    ::testing::Values(ScriptCase{"Matched",
                                 "# the battery question\nexpect \"Save?\" answer IDNO\n", "Save?",
                                 MB_YESNO, IDNO, "answer=IDNO by=script"},
                      ScriptCase{"EscapedQuotes", "expect \"Say \\\"hi\\\"\" answer 1\n",
                                 "Say \"hi\"", MB_OKCANCEL, IDOK,
                                 "by=script caption=\"Quellwatt\" text=\"Say \\\"hi\\\"\"\n"},
                      // Not what the script expected: the default button, and a line saying so.
                      ScriptCase{"OtherText", "expect \"Other\" answer IDYES\n", "Save?",
                                 MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO,
                                 "box unexpected id=1 the script expected \"Other\""},
                      ScriptCase{"AnswerNotAButton", "expect \"Save?\" answer IDYES\n", "Save?",
                                 MB_OKCANCEL, IDOK, "is not a button of the box"},
                      ScriptCase{"UnquotedText", "expect Save? answer IDYES\n", "Save?",
                                 MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL,
                                 "user.script line 1: the text must be in double quotes"},
                      ScriptCase{"UnknownAnswer", "expect \"Save?\" answer MAYBE\n", "Save?", MB_OK,
                                 IDOK, "unknown answer 'MAYBE'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageBoxes, ScriptLinesAreTakenInOrder) {
    qw::test::TestMachine m;
    WriteScript(m, "expect \"One\" answer IDRETRY\nexpect \"Two\" answer IDIGNORE\n");
    EXPECT_EQ(MessageBoxA(HWND(), "One", "C", MB_ABORTRETRYIGNORE), IDRETRY);
    EXPECT_EQ(MessageBoxA(HWND(), "Two", "C", MB_ABORTRETRYIGNORE), IDIGNORE);
}

TEST(MessageBoxes, RefusesUnknownStylesAndWindows) {
    qw::test::TestMachine m;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(MessageBoxA(HWND(), "x", "y", 7), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MSGBOX_STYLE));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(MessageBoxA(HWND(0x00017777), "x", "y", MB_OK), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(MessageBoxes, PersonAnswersWhileTheCallerKeepsHandlingSends) {
    qw::test::BootedMachine m;
    qw::test::Peer peer;
    std::string hwnd = peer.Ask("window BoxOwner Owner", "hwnd ");
    peer.Command("box " + hwnd + " " + std::to_string(MB_YESNO | MB_ICONQUESTION) + " Save?");
    auto boxes = BoxesWhen([](const std::vector<BoxInfo>& b) { return !b.empty(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].pid, static_cast<uint32_t>(peer.Pid()));
    EXPECT_EQ(boxes[0].text, "Save?");

    // The box's thread still answers what other processes send its windows.
    HWND owner(static_cast<uint32_t>(std::stoul(hwnd, nullptr, 16)));
    EXPECT_EQ(SendMessageA(owner, WM_USER + 1, 2, 3), 5);

    auto listed = m.Quellwatt({"boxes"});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_NE(listed.out.find(std::to_string(boxes[0].id) + "  " + std::to_string(peer.Pid()) +
                              "  " + hwnd + "  [IDYES IDNO]  Peer: Save?"),
              std::string::npos)
        << listed.out;
    auto json = m.Quellwatt({"--json", "boxes"});
    EXPECT_NE(
        json.out.find("\"caption\":\"Peer\",\"text\":\"Save?\",\"buttons\":[\"IDYES\",\"IDNO\"]"),
        std::string::npos)
        << json.out;

    std::string id = std::to_string(boxes[0].id);
    auto wrong = m.Quellwatt({"answer", id, "IDOK"});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("has no button IDOK"), std::string::npos) << wrong.err;
    EXPECT_EQ(m.Quellwatt({"answer", "99", "IDNO"}).exitCode, 1);
    EXPECT_EQ(m.Quellwatt({"answer", id, "maybe"}).exitCode, 2);

    EXPECT_EQ(m.Quellwatt({"answer", id, "IDNO"}).exitCode, 0);
    EXPECT_EQ(peer.Expect("box "), "7 3735928559");
    EXPECT_TRUE(m.Quellwatt({"boxes"}).out.empty());
    std::string log = m.Machine().ReadFile("events.log");
    EXPECT_NE(
        log.find("box answer id=" + id + " owner=" + hwnd + " pid=" + std::to_string(peer.Pid()) +
                 " style=0x00000024 answer=IDNO by=user caption=\"Peer\" text=\"Save?\""),
        std::string::npos)
        << log;
}

TEST(MessageBoxes, BoxOfADeadCallerVanishes) {
    qw::test::BootedMachine m;
    qw::test::Peer peer;
    peer.Command("box 0 0 Bye");
    ASSERT_EQ(BoxesWhen([](const std::vector<BoxInfo>& b) { return !b.empty(); }).size(), 1u);
    peer.Kill();
    EXPECT_TRUE(BoxesWhen([](const std::vector<BoxInfo>& b) { return b.empty(); }).empty());
    EXPECT_TRUE(m.Quellwatt({"boxes"}).out.empty());
    EXPECT_NE(m.Machine().ReadFile("events.log").find("box gone id=1"), std::string::npos);
}

}  // namespace
