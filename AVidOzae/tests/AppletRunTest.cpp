// The applet run as the Control Panel host runs it on a booted machine with the product
// installed: what it refuses, the page it opens on, and the power status it shows.
#include <gtest/gtest.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>
#include <winuser.h>

#include <sstream>
#include <string>

#include "APwrReg.h"
#include "ResidentMachine.h"
#include "ShownInFront.h"

namespace {

using aqwmain::test::ResidentMachine;

constexpr const char* kFolder = "C:\\Program Files\\ARVENTO\\Quellwatt";
const std::string kMainDialog = "#32770:Свойства схемы ARVENTO Quellwatt";

// A step of the machine's person through quellwatt ui; true when it was done.
bool Ui(const ResidentMachine& machine, std::vector<std::string> args) {
    args.insert(args.begin(), "ui");
    return machine.Quellwatt(args).exitCode == 0;
}

// The Control Panel host started as the tray menu starts it, with `param` after the
// applet's name.
class Host {
public:
    explicit Host(const std::string& param) {
        std::string commandLine = "Rundll32.exe shell32.dll,Control_RunDLL AVidOzae.cpl,," + param;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            kFolder, &startup, &process))
            throw std::runtime_error("the host did not start");
        CloseHandle(process.hThread);
        process_ = process.hProcess;
    }
    ~Host() {
        if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) TerminateProcess(process_, 99);
        CloseHandle(process_);
    }
    // The host's exit code once it has ended; -1 when it still runs after 20 s.
    int Wait() {
        if (WaitForSingleObject(process_, 20000) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        return static_cast<int>(code);
    }

private:
    HANDLE process_{};
};

// events.log keeps a box's line breaks as blanks.
std::string Logged(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

const std::string kCaption = "Утилита ARVENTO Quellwatt";
const std::string kNotLoaded =
    "Открыть нельзя, т.к. утилита \"ARVENTO Quellwatt\" не загружена.\r\nЗапустите утилиту, "
    "открыв окно \"Режимы питания\" в панели управления, а затем выбрав параметр \"ARVENTO "
    "Quellwatt\" из списка \"Схемы управления питанием\" вкладки \"Схемы управления питанием\".";
const std::string kNoAccess =
    "Открыть НЕЛЬЗЯ, т.к. у Вас нет доступа к утилите \"ARVENTO Quellwatt\".";

TEST(AppletRun, WithoutTheResidentManagerTheAppletSaysItIsNotLoaded) {
    ResidentMachine machine;
    ASSERT_TRUE(machine.Store().SetUserStatus(0));
    machine.ExpectBoxes({"(answered with OK)"});
    Host host("0");
    EXPECT_EQ(host.Wait(), 0);
    EXPECT_EQ(machine.Boxes(), std::vector<std::string>{kCaption + "|" + Logged(kNotLoaded)});
}

TEST(AppletRun, ALimitedUserIsLetInOnlyWhenLimitedUsersMayChangeSettings) {
    ResidentMachine machine;
    ASSERT_TRUE(machine.Store().SetUserStatus(2));
    ASSERT_TRUE(machine.Store().SetLimitedUserAQWCtrl(0));
    machine.ExpectBoxes({"(answered with OK)", "(answered with OK)"});
    EXPECT_EQ(Host("0").Wait(), 0);
    ASSERT_TRUE(machine.Store().SetLimitedUserAQWCtrl(1));
    EXPECT_EQ(Host("0").Wait(), 0);  // let in: the next check finds no resident manager
    EXPECT_EQ(machine.Boxes(), (std::vector<std::string>{kCaption + "|" + kNoAccess,
                                                         kCaption + "|" + Logged(kNotLoaded)}));
}

TEST(AppletRun, TheMainDialogShowsThePowerStatusTheResidentManagerPosts) {
    ResidentMachine machine;
    ASSERT_TRUE(machine.Start());
    ASSERT_TRUE(machine.Store().SetUserStatus(0));
    Host host("0");
    EXPECT_TRUE(
        Ui(machine, {"wait", kMainDialog + "/Static:Активный источник питания(Питание от сети)"}));
    EXPECT_TRUE(Ui(machine, {"wait", kMainDialog + "/Static:78%"}));
    ASSERT_EQ(machine.Quellwatt({"power", "battery"}).exitCode, 0);
    EXPECT_TRUE(Ui(machine, {"wait", kMainDialog + "/Static:Активный источник питания(Батареи)"}));
    EXPECT_TRUE(Ui(machine, {"click", kMainDialog + "/Button:Отмена"}));
    EXPECT_EQ(host.Wait(), 0);
    EXPECT_TRUE(Ui(machine, {"wait", kMainDialog, "--gone"}));
}

// With one action record for all profiles, the actions page has no profile to choose:
// the profile list page is disabled exactly when the applet opens on the actions.
TEST(AppletRun, OnlyTheStartParameterOneOpensTheActionsPage) {
    ResidentMachine machine;
    ASSERT_TRUE(machine.Store().SetActionSetupMethod(0));
    ASSERT_TRUE(machine.Start());
    ASSERT_TRUE(machine.Store().SetUserStatus(0));
    for (const char* param : {"1", "0", "", "2", "10"}) {
        SCOPED_TRACE(std::string("start parameter \"") + param + "\"");
        Host host(param);
        ASSERT_TRUE(ShownInFront(kMainDialog));
        std::string list = machine.Quellwatt({"ui", "list", kMainDialog}).out;
        // The pages are the dialog's child dialogs; only the profile list page may be
        // disabled.
        bool disabled = false;
        std::istringstream lines(list);
        for (std::string line; std::getline(lines, line);)
            if (line.find("  #32770") != std::string::npos &&
                line.find("disabled") != std::string::npos)
                disabled = true;
        EXPECT_EQ(disabled, std::string(param) == "1") << list;
        EXPECT_TRUE(Ui(machine, {"click", kMainDialog + "/Button:Отмена"}));
        EXPECT_EQ(host.Wait(), 0);
    }
}

}  // namespace
