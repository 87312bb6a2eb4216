// The restorer's interactive run on a current installation: a person goes through its
// wizard at the desktop (Next, Back, Browse with the open dialog, the Energy Star choice,
// Finish or Cancel), and afterwards the registry is as the silent run leaves it, or as it
// was. What the user sees: the wizard's controls and texts, the boxes (events.log), the
// registry through quellwatt reg, the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "ResidentMachine.h"
#include "desktop/client/InputScript.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedUser.h"

namespace {

namespace fs = std::filesystem;
using aqwmain::test::ResidentMachine;
using qw::test::ScriptedUser;

constexpr const char* kProduct = "HKLM\\SOFTWARE\\ARVENTO\\Quellwatt";
constexpr const char* kUser = "HKCU\\SOFTWARE\\ARVENTO\\Quellwatt";
constexpr const char* kLinked = "C:\\Program Files\\ARVENTO\\Quellwatt\\AQWMain.exe";
constexpr const char* kWizard = "#32770:ARVENTO Quellwatt : Initialization wizard";
const std::string kDvd = std::string(kProduct) + "\\ProfileList\\006";

class Wizard : public ::testing::Test {
protected:
    void Use(const std::string& settings = {}, bool start = true) {
        machine_ = std::make_unique<ResidentMachine>(settings);
        if (start) {
            ASSERT_TRUE(machine_->Start());
        }
    }
    // The restorer started as the person starts it: without arguments.
    std::unique_ptr<qw::test::Child> Start(const std::vector<std::string>& args = {}) const {
        fs::path program = machine_->Machine().DriveC() / "Program Files" / "ARVENTO" /
                           "Quellwatt" / "AQWInit.exe";
        if (!fs::exists(program)) program = qw::test::BinDir() / "AQWInit.exe";
        return std::make_unique<qw::test::Child>(program.string(), args);
    }
    std::string Query(const std::string& key, const std::string& value) const {
        return machine_->Quellwatt({"reg", "query", key, "/v", value}).out;
    }
    bool Exists(const std::string& key) const {
        return machine_->Quellwatt({"reg", "query", key}).exitCode == 0;
    }
    void Run(const std::vector<std::string>& args) const {
        auto r = machine_->Quellwatt(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // The control of the wizard's current page, once that page is shown: every window
    // shown, created or renamed wakes the look.
    HWND Shown(const std::string& control) const {
        std::string target = std::string(kWizard) + "/" + control;
        return ShownWindow(target);
    }
    static HWND ShownWindow(const std::string& target) {
        HWND shown = HWND();
        bool ok = WaitUntil([&] {
            std::vector<HWND> found;
            std::string error;
            qw::desktop::script::Find(target, &found, &error);
            for (HWND hwnd : found)
                if (IsWindowVisible(hwnd)) shown = hwnd;
            return shown != HWND();
        });
        EXPECT_TRUE(ok) << target << " not shown";
        return shown;
    }
    // Waits until what the person sees is so: every window shown, created, renamed or
    // changed in its state wakes the look, and it looks again at least every 100 ms.
    static bool WaitUntil(const std::function<bool()>& seen) {
        HWINEVENTHOOK hook = SetWinEventHook(
            EVENT_OBJECT_CREATE, EVENT_OBJECT_NAMECHANGE, HMODULE(),
            [](HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {}, 0, 0,
            WINEVENT_OUTOFCONTEXT);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool done = seen();
        while (!done && std::chrono::steady_clock::now() < deadline) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            MSG msg;
            while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            done = seen();
        }
        if (hook) UnhookWinEvent(hook);
        return done;
    }
    // The person reads the restorer's box and clicks its OK.
    void AnswerBox(const std::string& text) const {
        ShownWindow("#32770:ARVENTO Quellwatt");
        EXPECT_NE(machine_->Machine().ReadFile("events.log").find(text), std::string::npos) << text;
        user_.Click(user_.Find("#32770:ARVENTO Quellwatt/Button:OK"));
        user_.WaitGone("#32770:ARVENTO Quellwatt");
    }
    // The window as the screen shows it once it is drawn: its face and its texts on it.
    static qw::test::Screenshot Drawn(HWND window) {
        auto drawn = [&](const qw::test::Screenshot& shot) {
            int text = 0;
            for (int y = 0; y < shot.Height(); ++y)
                for (int x = 0; x < shot.Width(); ++x)
                    if (shot.Pixel(x, y) == 0) ++text;
            // A surface not drawn yet is all black or all white.
            uint32_t corner = shot.Pixel(shot.Width() - 8, shot.Height() - 8);
            return text > 100 && corner != 0 && corner != 0xFFFFFF;
        };
        qw::test::Screenshot shot = qw::test::Screenshot::Take(window);
        EXPECT_TRUE(WaitUntil([&] {
            shot = qw::test::Screenshot::Take(window);
            return drawn(shot);
        }));
        return shot;
    }
    // A button of the frame clicked once the person can use it: the buttons follow the
    // page shown a moment after it.
    void Press(const std::string& text) const {
        EXPECT_TRUE(WaitUntil([&] {
            HWND hwnd = Button(text);
            return IsWindowVisible(hwnd) && user_.Enabled(hwnd);
        })) << text;
        user_.Click(Button(text));
    }
    HWND Button(const std::string& text) const {
        return user_.Find(std::string(kWizard) + "/Button:" + text);
    }

    std::unique_ptr<ResidentMachine> machine_;
    ScriptedUser user_;
};

// Next, a file that cannot be a program refused on the page, Browse and a name typed in
// the open dialog, Back and Next again, the custom standby of 15 minutes, Finish: the
// same registry as "/S /D <program> /E 15".
TEST_F(Wizard, APersonGoesThroughItAndTheMachineIsRestoredWithTheChoices) {
    Use();
    Run({"reg", "add", kDvd, "/v", "Interlock", "/d", "C:\\WINDOWS\\notepad.exe", "/f"});
    auto restorer = Start();

    HWND intro = Shown("#1004");
    EXPECT_EQ(user_.Text(intro),
              "This program restores ARVENTO Quellwatt to initial state. And you can write "
              "default settings.");
    EXPECT_TRUE(WaitUntil([&] { return !user_.Enabled(Button("< Back")); }));
    Press("Next >");

    // The program page shows the link the machine has.
    HWND edit = Shown("#1001");
    EXPECT_EQ(user_.Text(edit), "C:\\WINDOWS\\notepad.exe");
    EXPECT_TRUE(WaitUntil([&] { return user_.Enabled(Button("< Back")); }));
    user_.Click(edit);
    user_.Key("End");
    for (int i = 0; i < 30; ++i) user_.Key("Backspace");
    user_.Type("C:notepad.exe");
    Press("Next >");
    // Refused: the box, and the page stays.
    AnswerBox("Invalid file was specified.");
    EXPECT_TRUE(IsWindowVisible(edit));
    EXPECT_FALSE(IsWindowVisible(user_.Find(std::string(kWizard) + "/#1004")));

    user_.Click(user_.Find(std::string(kWizard) + "/#1002"));  // Browse
    HWND name = ShownWindow("#32770:Open/#" + std::to_string(0x480));
    user_.Click(name);
    user_.Type(kLinked);
    user_.Key("Enter");
    user_.WaitGone("#32770:Open");
    EXPECT_TRUE(WaitUntil([&] { return user_.Text(edit) == kLinked; })) << user_.Text(edit);
    Drawn(GetParent(GetParent(edit))).Keep("restorer-wizard-program");

    Press("Next >");
    HWND custom = Shown("#1010");
    EXPECT_TRUE(WaitUntil([&] { return user_.Enabled(Button("Finish")); }));
    // Back and on again: the choice of the program page is kept.
    Press("< Back");
    EXPECT_EQ(user_.Text(Shown("#1001")), kLinked);
    Press("Next >");
    Shown("#1010");

    HWND never = user_.Find(std::string(kWizard) + "/#1020");
    HWND fifteen = user_.Find(std::string(kWizard) + "/#1021");
    EXPECT_EQ(user_.Check(user_.Find(std::string(kWizard) + "/#1009")), BST_CHECKED);
    EXPECT_EQ(user_.Check(never), BST_CHECKED);
    EXPECT_FALSE(user_.Enabled(fifteen));
    user_.Click(custom);
    EXPECT_TRUE(WaitUntil([&] { return user_.Enabled(fifteen); }));
    user_.Click(fifteen);
    EXPECT_TRUE(WaitUntil([&] { return user_.Check(fifteen) == BST_CHECKED; }));
    EXPECT_EQ(user_.Check(never), BST_UNCHECKED);
    Press("Finish");
    AnswerBox("Processing had been completed.");

    EXPECT_EQ(restorer->Wait(), 0);
    EXPECT_EQ(machine_->Boxes(),
              (std::vector<std::string>{"ARVENTO Quellwatt|Invalid file was specified.",
                                        "ARVENTO Quellwatt|Processing had been completed."}));
    EXPECT_NE(Query(kDvd, "Interlock").find(std::string("Interlock    REG_SZ    ") + kLinked),
              std::string::npos)
        << Query(kDvd, "Interlock");
    // Standby on, 900 s (0x0384), as "/E 15" writes it.
    EXPECT_NE(Query(kProduct, "ADefaultInfo").find("REG_BINARY    01000000000000008403"),
              std::string::npos);
    EXPECT_FALSE(machine_->Running());
    EXPECT_FALSE(Exists(kUser));
    EXPECT_EQ(machine_->Quellwatt({"reg", "query", kProduct, "/v", "InstallDate"}).exitCode == 0,
              false);
}

// Cancel on any page: nothing is changed, no box is shown.
TEST_F(Wizard, CancelChangesNothing) {
    Use();
    std::string defaults = Query(kProduct, "ADefaultInfo");
    std::string link = Query(kDvd, "Interlock");
    auto restorer = Start();
    Shown("#1004");
    Press("Next >");
    Shown("#1001");
    Press("Cancel");
    EXPECT_EQ(restorer->Wait(), 0);
    EXPECT_EQ(machine_->Boxes(), std::vector<std::string>{});
    EXPECT_TRUE(machine_->Running());
    EXPECT_TRUE(Exists(kUser));
    EXPECT_EQ(Query(kProduct, "ADefaultInfo"), defaults);
    EXPECT_EQ(Query(kDvd, "Interlock"), link);
}

// The custom standby cannot be written without the factory defaults: the message, and
// nothing is removed.
TEST_F(Wizard, AStandbyThatCannotBeWrittenEndsTheRunBeforeTheRemoval) {
    Use();
    Run({"reg", "delete", kProduct, "/v", "ADefaultInfo", "/f"});
    auto restorer = Start();
    Shown("#1004");
    Press("Next >");
    Shown("#1001");
    Press("Next >");
    user_.Click(Shown("#1010"));
    HWND thirty = user_.Find(std::string(kWizard) + "/#1022");
    EXPECT_TRUE(WaitUntil([&] { return user_.Enabled(thirty); }));
    user_.Click(thirty);
    Press("Finish");
    AnswerBox("ARVENTO Quellwatt is not installed.");
    EXPECT_EQ(restorer->Wait(), 2);
    EXPECT_EQ(machine_->Boxes(),
              std::vector<std::string>{"ARVENTO Quellwatt|ARVENTO Quellwatt is not installed."});
    EXPECT_TRUE(machine_->Running());
    EXPECT_TRUE(Exists(kUser));
}

// A Japanese machine shows the Japanese pages and the Japanese boxes.
TEST_F(Wizard, AJapaneseMachineShowsTheJapaneseWizard) {
    Use("os.language = ja\nos.codepage = 932");
    auto restorer = Start();
    HWND intro = ShownWindow("#32770/#1004");
    HWND frame = GetParent(GetParent(intro));
    EXPECT_EQ(user_.Text(frame), "ARVENTO Quellwatt : 初期化ウィザード");
    EXPECT_EQ(user_.Text(intro),
              "このプログラムは ARVENTO Quellwatt を初期状態に戻します。また、既定の設定を書き込む"
              "ことができます。");
    Drawn(frame).Keep("restorer-wizard-ja");
    user_.Key("Escape");
    EXPECT_EQ(restorer->Wait(), 0);
    EXPECT_TRUE(Exists(kUser));
}

TEST_F(Wizard, AJapaneseMachineShowsTheJapaneseResultBox) {
    Use("os.language = ja\nos.codepage = 932", false);
    auto restorer = Start({"/S", "/S"});
    HWND box = ShownWindow("#32770:ARVENTO Quellwatt");
    Drawn(box).Keep("restorer-box-ja");
    user_.Click(user_.Find("#32770:ARVENTO Quellwatt/Button"));
    EXPECT_EQ(restorer->Wait(), 1);
    EXPECT_EQ(machine_->Boxes(),
              std::vector<std::string>{"ARVENTO Quellwatt|無効なパラメータが指定されました。"});
}

}  // namespace
