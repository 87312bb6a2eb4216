// The setup options run from the main dialog by the machine's person: switching between
// one action record for all profiles and actions per profile converts the store.
#include <gtest/gtest.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "APwrReg.h"
#include "ResidentMachine.h"
#include "ShownInFront.h"

namespace {

using aqwmain::test::ResidentMachine;

const std::string kMainDialog = "#32770:Свойства схемы ARVENTO Quellwatt";
const std::string kOptions = "#32770:Параметры настройки";

bool Ui(const ResidentMachine& machine, std::vector<std::string> args) {
    args.insert(args.begin(), "ui");
    qw::test::RunResult r = machine.Quellwatt(args);
    if (r.exitCode != 0) ADD_FAILURE() << "ui " << args[1] << " " << args[2] << ": " << r.err;
    return r.exitCode == 0;
}

// The check state of a control of the options dialog as `quellwatt ui state` reports it.
std::string CheckOf(const ResidentMachine& machine, const std::string& control) {
    std::string state = machine.Quellwatt({"ui", "state", kOptions + "/" + control}).out;
    size_t at = state.find("check=");
    return at == std::string::npos ? "?" : state.substr(at + 6, 1);
}

// Opens the applet as the tray does, clicks the per-profile check box in the options (it
// must then show `checkedAfter`) and confirms them with Enter, then closes the applet with
// Cancel; true when every step was done.
bool TogglePerProfileActions(ResidentMachine& machine, const std::string& checkedAfter) {
    qw::test::RunResult applet = machine.Quellwatt({"applet", "0"});
    if (applet.exitCode != 0) {
        ADD_FAILURE() << "applet: " << applet.err;
        return false;
    }
    // The status the resident manager answers arrives once the dialog is up.
    bool done =
        Ui(machine, {"wait", kMainDialog + "/Static:Активный источник питания(Питание от сети)"}) &&
        ShownInFront(kMainDialog) &&
        Ui(machine, {"click", kMainDialog + "/Button:Параметры настройки"}) &&
        ShownInFront(kOptions) && Ui(machine, {"click", kOptions + "/#1072"});
    if (done) {
        EXPECT_EQ(CheckOf(machine, "#1072"), checkedAfter);
        done = Ui(machine, {"key", "Enter"}) && Ui(machine, {"wait", kOptions, "--gone"});
    }
    done = Ui(machine, {"click", kMainDialog + "/Button:Отмена"}) && done;
    return Ui(machine, {"wait", kMainDialog, "--gone"}) && done;
}

std::vector<AQW_PROFILE> Profiles(CRegistry& store) {
    std::vector<AQW_PROFILE> profiles;
    AQW_PROFILE profile{};
    for (int index = 0; store.EnumProfile(&index, &profile); ++index) profiles.push_back(profile);
    return profiles;
}

TEST(AppletOptions, PerProfileActionsGiveEveryProfileTheSharedRecord) {
    ResidentMachine machine;
    CRegistry& store = machine.Store();
    ASSERT_TRUE(store.SetActionSetupMethod(0));
    AQW_ACTION shared{};
    ASSERT_TRUE(store.ReadAction(&shared, 0));
    shared.usLidAction = 3;
    shared.usLowLevel = 17;
    ASSERT_TRUE(store.WriteAction(&shared));
    ASSERT_TRUE(machine.Start());
    ASSERT_TRUE(store.SetUserStatus(0));

    EXPECT_TRUE(TogglePerProfileActions(machine, "1"));
    int method = 0;
    ASSERT_TRUE(store.CheckActionSetupMethod(&method));
    EXPECT_EQ(method, 1);
    std::vector<AQW_PROFILE> profiles = Profiles(store);
    ASSERT_FALSE(profiles.empty());
    for (const AQW_PROFILE& p : profiles) {
        SCOPED_TRACE(p.Name);
        EXPECT_EQ(p.Profile.Action.usLidAction, 3);
        EXPECT_EQ(p.Profile.Action.usLowLevel, 17);
    }
}

TEST(AppletOptions, OneSharedRecordIsTheEditedProfilesActions) {
    ResidentMachine machine;
    CRegistry& store = machine.Store();
    ASSERT_TRUE(store.SetActionSetupMethod(1));
    USHORT active = 0;
    ASSERT_TRUE(store.GetActiveID(&active));
    AQW_PROFILE profile{};
    ASSERT_TRUE(store.ReadProfile(active, &profile));
    // The shared record starts out other than the active profile's actions.
    AQW_ACTION shared{};
    ASSERT_TRUE(store.ReadAction(&shared, 0));
    shared.usLidAction = profile.Profile.Action.usLidAction == 2 ? 1 : 2;
    shared.usLowLevel = profile.Profile.Action.usLowLevel + 1;
    ASSERT_TRUE(store.WriteAction(&shared));
    std::vector<AQW_PROFILE> before = Profiles(store);
    ASSERT_TRUE(machine.Start());
    ASSERT_TRUE(store.SetUserStatus(0));

    EXPECT_TRUE(TogglePerProfileActions(machine, "0"));
    int method = 1;
    ASSERT_TRUE(store.CheckActionSetupMethod(&method));
    EXPECT_EQ(method, 0);
    ASSERT_TRUE(store.ReadAction(&shared, 0));
    EXPECT_EQ(std::memcmp(&shared, &profile.Profile.Action, sizeof shared), 0);
    // The profiles themselves are not written.
    std::vector<AQW_PROFILE> after = Profiles(store);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof after[i]), 0) << after[i].Name;
}

}  // namespace
