// quellwatt ui: the scripted user on the command line, against another process's windows.
#include <gtest/gtest.h>
#include <winuser.h>

#include <string>

#include "BootedMachine.h"
#include "InputPeer.h"
#include "kernel/Hex.h"

namespace qw::test {
namespace {

// Drives the windows of another process through quellwatt ui and checks both what the command
// prints and which messages the peer reports. SetUp gives each test the same window with one
// enabled and one disabled control. Targets are written as class:title, with a slash before the
// part that names a control.
class UiCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Child positions count from the parent, while the list prints screen coordinates: OK at
        // 20,20 in a window at 100,100, sized 80 by 30, is listed as (120,120)-(200,150).
        main = peer.Window("Main", 100, 100, 300, 200);
        ok = peer.Child("Main", "OK", 1001, 20, 20, 80, 30);
        off = peer.Child("Main", "Off", 1002, 120, 20, 80, 30, "x");
    }
    RunResult Ui(std::vector<std::string> args) {
        args.insert(args.begin(), "ui");
        return booted.Quellwatt(args);
    }

    // Declared before peer, so the desktop is up before the peer starts and is taken down after
    // it.
    BootedMachine booted;
    InputPeer peer;
    HWND main, ok, off;
};

TEST_F(UiCommand, ListsTheWindowWithItsControls) {
    RunResult r = Ui({"list", "InputPeer:Main"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Controls in z-order, the newest on top.
    EXPECT_EQ(r.out, Hex(main) + "  InputPeer  #0  \"Main\"  (100,100)-(400,300)\n  " + Hex(off) +
                         "  InputPeer  #1002  \"Off\"  (220,120)-(300,150)  disabled\n  " +
                         Hex(ok) + "  InputPeer  #1001  \"OK\"  (120,120)-(200,150)\n");
}

TEST_F(UiCommand, ReadsTextAndStateOfAControlFoundByIdOrText) {
    // A control can be named by id as here, by text alone as in ":Off", or by class and text as in
    // "InputPeer:OK".
    RunResult text = Ui({"text", "InputPeer:Main/#1001"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, "OK\n");
    RunResult state = Ui({"state", "InputPeer:Main/:Off"});
    EXPECT_EQ(state.exitCode, 0) << state.err;
    EXPECT_EQ(state.out, "enabled=0 visible=1 check=0\n");
    RunResult waited = Ui({"wait", ":Main/InputPeer:OK"});
    EXPECT_EQ(waited.exitCode, 0) << waited.err;
    EXPECT_EQ(waited.out, Hex(ok) + "\n");
}

TEST_F(UiCommand, ClicksAControlAndTypesWhereTheFocusIs) {
    RunResult click = Ui({"click", "InputPeer:Main/#1001"});
    ASSERT_EQ(click.exitCode, 0) << click.err;
    // The click lands in the middle of the control: 40,15 is half of 80 by 30.
    EXPECT_EQ(peer.NextOf({"WM_LBUTTON"}), "WM_LBUTTONDOWN OK 0x00000001 40,15");
    // Typing goes to the focus, so it is placed on OK first, and the reply is awaited before any
    // key is sent.
    peer.Ask("focus OK", "focus ");
    RunResult typed = Ui({"type", "Hi"});
    ASSERT_EQ(typed.exitCode, 0) << typed.err;
    EXPECT_EQ(peer.NextOf({"WM_CHAR"}), "WM_CHAR OK 72");
    EXPECT_EQ(peer.NextOf({"WM_CHAR"}), "WM_CHAR OK 105");
    RunResult keys = Ui({"key", "Down", "Alt+X"});
    ASSERT_EQ(keys.exitCode, 0) << keys.err;
    // 0x28 is Down. Alt (0x12) and X (0x58) then arrive as WM_SYSKEYDOWN, with bit 29 of lParam,
    // 0x20000000, saying that Alt is held.
    EXPECT_EQ(peer.NextOf({"WM_KEYDOWN", "WM_SYSKEYDOWN"}), "WM_KEYDOWN OK 0x00000028 0x00000001");
    EXPECT_EQ(peer.NextOf({"WM_KEYDOWN", "WM_SYSKEYDOWN"}),
              "WM_SYSKEYDOWN OK 0x00000012 0x20000001");
    EXPECT_EQ(peer.NextOf({"WM_KEYDOWN", "WM_SYSKEYDOWN"}),
              "WM_SYSKEYDOWN OK 0x00000058 0x20000001");

    // Alt+F4 closes the window the focus is in.
    ASSERT_EQ(Ui({"key", "Alt+F4"}).exitCode, 0);
    // The window closes in the peer's process in its own time, so the test waits for it to go.
    RunResult gone = Ui({"wait", "InputPeer:Main", "--gone"});
    EXPECT_EQ(gone.exitCode, 0) << gone.err;
}

TEST_F(UiCommand, SaysWhatIsWrong) {
    // Exit code 1 means that the target was not found, 2 that the command itself could not be
    // understood. err need only occur somewhere in the output.
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string err;
    };
    const Case cases[] = {
        {{"text", "InputPeer:Nobody"}, 1, "quellwatt ui: no window InputPeer:Nobody\n"},
        {{"wait", "InputPeer:Never", "--timeout", "50"},
         1,
         "quellwatt ui: no window InputPeer:Never within 50 ms\n"},
        {{"key", "Ctrl+Nope"}, 2, "'Nope' is no key"},
        {{"frob"}, 2, "unknown sub-command 'frob'"},
        {{"text", "InputPeer:Main//OK"}, 2, "an empty part of the target"},
    };
    for (const Case& c : cases) {
        RunResult r = Ui(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.args[0] << ": " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace qw::test
