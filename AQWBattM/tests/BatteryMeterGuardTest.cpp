// The battery meter of the notification area with the guard's hooks on it: the real
// meter program, AQWBattM.exe started by the resident manager, and the scripted user
// clicking the meter's icon and choosing a scheme in its menu.
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <powrprof.h>
#include <winuser.h>

#include <string>
#include <vector>

#include "ResidentMachine.h"
#include "kernel/WinPath.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Screenshot.h"
#include "testsupport/TestMachine.h"

namespace {

using aqwmain::test::ResidentMachine;

// The machine's schemes in the meter's menu: Home/Office Desk (0), Portable/Laptop (1),
// ..., the product's last.
constexpr int kHomePosition = 0, kPortablePosition = 1, kProductPosition = 6;
const std::string kRefusal =
    "Схема управления питанием: Пока активизирована утилита \"ARVENTO Quellwatt\", изменения в "
    "схемы управления питанием вносить НЕЛЬЗЯ.  Такие изменения вносятся только в окне "
    "\"Электропитание\" панели управления.";

class BatteryMeter {
public:
    BatteryMeter() : child_((qw::test::BinDir() / "BatteryMeter.exe").string()) {
        Expect("ready ");
    }
    std::string Expect(const std::string& prefix) {
        for (;;) {
            std::string line = child_.ReadLine();
            if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
        }
    }

private:
    qw::test::LineChild child_;
};

class BatteryMeterGuard : public ::testing::Test {
protected:
    // The meter is there before the resident manager starts AQWBattM.exe, which hooks it
    // before it goes idle, and so before Start() returns.
    void SetUp() override { ASSERT_TRUE(resident.Start()); }

    // Clicks the meter's icon and chooses the scheme at `position` in its menu with the
    // keys; the scheme id it chose.
    std::string Choose(int position) {
        OpenMenu();
        std::vector<std::string> keys{"ui", "key"};
        for (int i = 0; i <= position; ++i) keys.push_back("Down");
        keys.push_back("Enter");
        auto chosen = resident.Quellwatt(keys);
        EXPECT_EQ(chosen.exitCode, 0) << chosen.err;
        return meter.Expect("chosen ");
    }
    // Clicks the meter's icon and waits for its menu.
    void OpenMenu() {
        auto click = resident.Quellwatt({"tray", "click", "SystemTray_Main", "1", "right"});
        EXPECT_EQ(click.exitCode, 0) << click.err;
        auto open = resident.Quellwatt({"ui", "wait", "#32768"});
        EXPECT_EQ(open.exitCode, 0) << open.err;
    }
    UINT Active() {
        UINT id = 0;
        EXPECT_TRUE(GetActivePwrScheme(&id));
        return id;
    }
    // The resident manager started by the battery meter's process.
    std::vector<std::string> ResidentStarts() {
        return resident.LogLines("events.log", "BatteryMeter.exe start pid=");
    }

    ResidentMachine resident;  // boots the machine the meter runs on
    BatteryMeter meter;
};

TEST_F(BatteryMeterGuard, ChoosingTheProductsSchemeWhileAnotherIsActiveStartsTheResidentManager) {
    UINT own = Active();
    ASSERT_TRUE(SetActivePwrScheme(0, nullptr, nullptr));
    size_t before = ResidentStarts().size();
    EXPECT_EQ(Choose(kProductPosition), std::to_string(own));
    EXPECT_EQ(ResidentStarts().size(), before + 1);
    EXPECT_TRUE(resident.Boxes().empty());
}

TEST_F(BatteryMeterGuard, AnotherSchemeWhileTheProductsIsActiveIsRefusedWithAMessage) {
    UINT own = Active();
    resident.ExpectBoxes({kRefusal});
    size_t before = ResidentStarts().size();
    Choose(kHomePosition);
    EXPECT_EQ(resident.Boxes(),
              (std::vector<std::string>{"Утилита ARVENTO Quellwatt|" + kRefusal}));
    EXPECT_EQ(ResidentStarts().size(), before);
    (void)own;
}

TEST_F(BatteryMeterGuard, ChoicesThatNeedNoGuardPassQuietly) {
    UINT own = Active();
    // The product's scheme again while it is active.
    EXPECT_EQ(Choose(kProductPosition), std::to_string(own));
    // Another scheme while the product's is not active.
    ASSERT_TRUE(SetActivePwrScheme(0, nullptr, nullptr));
    size_t before = ResidentStarts().size();
    EXPECT_EQ(Choose(kPortablePosition), "1");
    EXPECT_EQ(Active(), 1u);
    EXPECT_EQ(ResidentStarts().size(), before);
    EXPECT_TRUE(resident.Boxes().empty());
}

TEST_F(BatteryMeterGuard, ClosingTheHostTakesTheHooksOffTheMeter) {
    ASSERT_TRUE(PostMessageA(FindWindowA("AQWBattMClass", nullptr), WM_CLOSE, 0, 0));
    auto gone = resident.Quellwatt({"ui", "wait", "AQWBattMClass", "--gone"});
    ASSERT_EQ(gone.exitCode, 0) << gone.err;
    UINT own = Active();
    ASSERT_TRUE(SetActivePwrScheme(0, nullptr, nullptr));
    size_t before = ResidentStarts().size();
    EXPECT_EQ(Choose(kProductPosition), std::to_string(own));
    EXPECT_EQ(ResidentStarts().size(), before);
}

TEST_F(BatteryMeterGuard, TheMetersMenuListsTheSchemesWithTheActiveOneChecked) {
    OpenMenu();
    HWND menu = FindWindowA("#32768", nullptr);
    ASSERT_TRUE(menu);
    qw::test::Screenshot shot = qw::test::Screenshot::Take();
    shot.Keep("battery-meter-menu");
    ASSERT_TRUE(PostMessageA(menu, WM_KEYDOWN, 0x1B, 0));
    EXPECT_EQ(meter.Expect("chosen "), "none");
}

TEST_F(BatteryMeterGuard, OneHostRunsAndTheHookRefusesAnUnknownRequest) {
    ASSERT_TRUE(FindWindowA("AQWBattMClass", "AQWBattMWindow"));
    qw::test::RunResult second = qw::test::Run("AQWBattM.exe", {});
    EXPECT_EQ(second.exitCode, 0);

    HMODULE lib = LoadLibraryA(qw::paths::ToWindows(qw::test::BinDir() / "APwrCfg.dll").c_str());
    ASSERT_TRUE(lib);
    auto install = reinterpret_cast<int (*)(int)>(GetProcAddress(lib, MAKEINTRESOURCEA(5)));
    ASSERT_TRUE(install);
    EXPECT_EQ(install(7), 6);
    EXPECT_EQ(install(1), 0);  // nothing set here: nothing to remove
    FreeLibrary(lib);
}

}  // namespace
