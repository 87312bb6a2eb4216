// The resident manager's tray icon on a booted machine, as its user meets it: the icon
// and its tooltip in the notification area, a click that opens a drawn menu, the
// menu's items chosen as a person chooses them (`quellwatt tray click`, `quellwatt ui
// menu`), and what the choice does: the Control Panel asked for a page (events.log),
// the active profile changed (the store). The menus are checked at their pixels in a
// screenshot of the menu window.
#include <gtest/gtest.h>
#include <winuser.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AQWMessages.h"
#include "ResidentMachine.h"
#include "kernel/CodePage.h"
#include "testsupport/Screenshot.h"

namespace aqwmain::test {
namespace {

using qw::test::ColourText;
using qw::test::Screenshot;

constexpr int kBorder = 3;  // the menu window's frame
constexpr int kWidth = 250;

uint32_t Rgb(int r, int g, int b) {
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// Waits (at most 10 s) until `done` holds.
template <class Done>
bool WaitUntil(Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class ResidentTray : public testing::Test {
protected:
    explicit ResidentTray(const std::string& settings = {}) : m(settings) {}
    void SetUp() override { ASSERT_TRUE(m.Start()); }

    std::string TrayList() { return m.Quellwatt({"tray"}).out; }
    // Clicks the icon and waits for the menu it opens; its window.
    HWND Open(const char* how) {
        EXPECT_EQ(m.Quellwatt({"tray", "click", AQW_MAIN_CLASS, "1", how}).exitCode, 0);
        HWND menu{};
        // Shown: the menu's window is made hidden and shown once its items are measured.
        EXPECT_TRUE(WaitUntil(
            [&] { return (menu = FindWindowA("#32768", nullptr)) && IsWindowVisible(menu); }));
        return menu;
    }
    int Choose(const std::string& text) {
        qw::test::RunResult r = m.Quellwatt({"ui", "menu", "--text", text});
        return r.exitCode;
    }
    std::vector<std::string> AppletOpened() {
        return m.LogLines("events.log", "controlpanel open");
    }
    bool MenuGone() {
        return WaitUntil([] { return !FindWindowA("#32768", nullptr); });
    }
    // The menu window as it shows once the pixel at (x, y) has become `rgb` and the
    // drawing has come to rest (two pictures alike).
    Screenshot ShotWhen(HWND menu, int x, int y, uint32_t rgb) {
        Screenshot shot = Screenshot::Take(menu);
        WaitUntil([&] {
            shot = Screenshot::Take(menu);
            return shot.Pixel(x, y) == rgb;
        });
        WaitUntil([&] {
            Screenshot next = Screenshot::Take(menu);
            bool same = Same(shot, next);
            shot = next;
            return same;
        });
        return shot;
    }
    static bool Same(const Screenshot& a, const Screenshot& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
        return true;
    }

    ResidentMachine m;
};

TEST_F(ResidentTray, TheIconShowsTheProgramsImageAndATooltipWithSourceChargeAndProfile) {
    std::string list = TrayList();
    // The active built-in profile's icon, which lies in the installed applet.
    EXPECT_NE(list.find("icon AVidOzae.cpl,-"), std::string::npos) << list;
    AQW_PROFILE profile{};
    ASSERT_TRUE(m.Store().ReadProfile(m.ActiveID(), &profile));
    // The store keeps the names in the ANSI code page; the command line shows UTF-8.
    EXPECT_NE(
        list.find("Активный источник питания: Питание от сети\nОстаток заряда: 78%\nПрофиль: "),
        std::string::npos)
        << list;
}

TEST_F(ResidentTray, AfterTheShellRestartsTheIconIsThereAgain) {
    ASSERT_EQ(m.Quellwatt({"tray", "restart"}).exitCode, 0);
    m.Sync();
    EXPECT_NE(TrayList().find("icon AVidOzae.cpl,-"), std::string::npos);
}

TEST_F(ResidentTray, TheLeftMenusCommandsOpenTheAppletsPages) {
    Open("left");
    ASSERT_EQ(Choose("Базовые настройки"), 0);
    ASSERT_TRUE(MenuGone());
    Open("left");
    ASSERT_EQ(Choose("Установочные действия"), 0);
    ASSERT_TRUE(WaitUntil([&] { return AppletOpened().size() == 2; }));
    std::vector<std::string> opened = AppletOpened();
    EXPECT_NE(opened[0].find("controlpanel open applet=AVidOzae.cpl name= page=0"),
              std::string::npos)
        << opened[0];
    EXPECT_NE(opened[1].find("applet=AVidOzae.cpl name= page=1"), std::string::npos) << opened[1];
}

TEST_F(ResidentTray, ADoubleClickOpensTheAppletAndNoMenu) {
    ASSERT_EQ(m.Quellwatt({"tray", "click", AQW_MAIN_CLASS, "1", "double"}).exitCode, 0);
    ASSERT_TRUE(WaitUntil([&] { return AppletOpened().size() == 1; }));
    // Longer than the double-click time, after which a single click's menu would open.
    std::this_thread::sleep_for(std::chrono::milliseconds(GetDoubleClickTime() + 200));
    m.Sync();
    EXPECT_FALSE(FindWindowA("#32768", nullptr));
    EXPECT_NE(AppletOpened()[0].find("page=0"), std::string::npos);
}

TEST_F(ResidentTray, AProfileChosenInTheMenuBecomesActive) {
    AQW_PROFILE profile{};
    int index = 1;  // the second profile of the store
    ASSERT_TRUE(m.Store().EnumProfile(&index, &profile));
    ASSERT_NE(profile.Profile.usProfileID, m.ActiveID());
    Open("left");
    // The store keeps the names in the machine's code page; quellwatt takes UTF-8.
    ASSERT_EQ(Choose(qw::codepage::AnsiToUtf8(profile.Name)), 0);
    ASSERT_TRUE(WaitUntil([&] { return m.ActiveID() == profile.Profile.usProfileID; }));
}

TEST_F(ResidentTray, TheLeftMenuIsDrawnByItsTable) {
    HWND menu = Open("left");
    ASSERT_TRUE(menu);
    // Rows: title 21, separator 4, basic 21, separator 4, actions 21, separator 4, header
    // 21, then the profiles, the first of them active.
    const int title = kBorder, sep = title + 21, basic = sep + 4, actions = basic + 25,
              header = actions + 25, first = header + 21;
    const int left = kBorder;
    // Drawn whole once the last profile's strip is there.
    const int last = first + 21 * (m.Store().GetProfileCount() - 1);
    Screenshot shot = ShotWhen(menu, left + 5, last + 2, Rgb(181, 181, 181));
    shot.Keep("tray-left-menu");
    EXPECT_EQ(shot.Width(), kWidth + 2 * kBorder);
    struct Spot {
        const char* what;
        int x, y;
        uint32_t rgb;
    };
    const Spot spots[] = {
        {"title's picture edge", left + 1, title + 10, Rgb(0x46, 0xb0, 0x4a)},
        {"separator's top line", left + 100, sep, Rgb(150, 150, 180)},
        {"separator's inside", left + 100, sep + 1, Rgb(80, 80, 100)},
        {"separator's bottom line", left + 100, sep + 3, Rgb(150, 150, 180)},
        {"basic settings", left + 20, basic + 2, Rgb(106, 175, 173)},
        {"actions", left + 20, actions + 2, Rgb(118, 156, 208)},
        {"header", left + 20, header + 2, Rgb(181, 181, 181)},
        {"profile's strip", left + 5, first + 2, Rgb(181, 181, 181)},
        {"profile's background", left + kWidth - 3, first + 2, Rgb(0xff, 0xff, 0xff)},
        {"active profile's check", left + 12, first + 10, Rgb(0xb4, 0x77, 0x00)},
    };
    for (const Spot& s : spots)
        EXPECT_EQ(ColourText(shot.Pixel(s.x, s.y)), ColourText(s.rgb)) << s.what;
    // The second profile is not checked.
    EXPECT_EQ(ColourText(shot.Pixel(left + 12, first + 21 + 10)), ColourText(Rgb(181, 181, 181)));

    // Down selects the first item that can be chosen: basic settings, with the frame.
    ASSERT_TRUE(PostMessageA(menu, WM_KEYDOWN, 0x28, 0));
    Screenshot selected = ShotWhen(menu, left + 20, basic + 2, Rgb(255, 193, 79));
    selected.Keep("tray-left-menu-selected");
    EXPECT_EQ(ColourText(selected.Pixel(left + 20, basic + 2)), ColourText(Rgb(255, 193, 79)));
    EXPECT_EQ(ColourText(selected.Pixel(left, basic + 10)), ColourText(Rgb(180, 119, 0)));
    EXPECT_EQ(ColourText(selected.Pixel(left + 100, basic)), ColourText(Rgb(180, 119, 0)));
    ASSERT_TRUE(PostMessageA(menu, WM_KEYDOWN, 0x1B, 0));
    EXPECT_TRUE(MenuGone());
}

class TrayWithALongName : public ResidentTray {
protected:
    void SetUp() override {
        AQW_PROFILE profile{};
        ASSERT_TRUE(m.Store().ReadProfile(3, &profile));
        std::string name = qw::codepage::Utf8ToAnsi(
            "Очень длинное название профиля для поездок и долгой работы от батареи");
        std::snprintf(profile.Name, sizeof profile.Name, "%s", name.c_str());
        USHORT id = 0;
        ASSERT_TRUE(m.Store().AddProfile(&profile, &id));
        ResidentTray::SetUp();
    }
};

TEST_F(TrayWithALongName, ALongProfileNameEndsWithAnEllipsisInsideItsItem) {
    HWND menu = Open("left");
    ASSERT_TRUE(menu);
    const int first = kBorder + 21 + 4 + 21 + 4 + 21 + 4 + 21;
    const int lastRow = first + 21 * (m.Store().GetProfileCount() - 1);
    Screenshot shot = ShotWhen(menu, kBorder + 5, lastRow + 2, Rgb(181, 181, 181));
    shot.Keep("tray-left-menu-long-name");
    auto dark = [&](int x, int y) {
        uint32_t p = shot.Pixel(x, y);
        return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 384;
    };
    // The text's rightmost ink stays inside the item.
    int right = 0;
    for (int x = kBorder + 50; x < kBorder + kWidth; ++x)
        for (int y = lastRow; y < lastRow + 21; ++y)
            if (dark(x, y)) right = x;
    ASSERT_GT(right, kBorder + 150);
    EXPECT_LT(right, kBorder + kWidth - 1);
    // It ends in dots on the baseline: the last five columns have ink in at most 3 rows,
    // where a letter cut at the edge would reach up the whole line.
    int rows = 0;
    for (int y = lastRow; y < lastRow + 21; ++y) {
        bool any = false;
        for (int x = right - 4; x <= right; ++x) any = any || dark(x, y);
        rows += any;
    }
    EXPECT_LE(rows, 3);
    ASSERT_TRUE(PostMessageA(menu, WM_KEYDOWN, 0x1B, 0));
}

TEST_F(ResidentTray, TheRightMenuOffersHibernationHelpAboutAndSettings) {
    HWND menu = Open("right");
    ASSERT_TRUE(menu);
    // Rows: the hibernation popup 21, separator 4, help 21, About 21, separator 4, settings.
    const int settings = kBorder + 21 + 4 + 21 + 21 + 4;
    Screenshot shot = ShotWhen(menu, kBorder + 5, settings + 2, Rgb(181, 181, 181));
    shot.Keep("tray-right-menu");
    EXPECT_EQ(shot.Width(), 200 + 2 * kBorder);
    ASSERT_EQ(Choose("Настройки"), 0);
    ASSERT_TRUE(WaitUntil([&] { return AppletOpened().size() == 1; }));
    EXPECT_NE(AppletOpened()[0].find("page=0"), std::string::npos);
}

TEST_F(ResidentTray, TheAboutBoxShowsTheInstalledVersionUntilOK) {
    Open("right");
    ASSERT_EQ(Choose("О программе"), 0);
    const std::string box = "#32770:О программе ARVENTO Quellwatt";
    ASSERT_EQ(m.Quellwatt({"ui", "wait", box}).exitCode, 0);
    char version[64] = {};
    DWORD size = sizeof version;
    ASSERT_TRUE(m.Store().GetAqwVersion(version, &size));
    EXPECT_EQ(m.Quellwatt({"ui", "text", box + "/#1001"}).out, std::string(version) + "\n");
    Screenshot::Take(FindWindowA("#32770", nullptr)).Keep("tray-about-box");
    ASSERT_EQ(m.Quellwatt({"ui", "click", box + "/Button:OK"}).exitCode, 0);
    EXPECT_EQ(m.Quellwatt({"ui", "wait", box, "--gone"}).exitCode, 0);
}

TEST_F(ResidentTray, TheHibernationEntryInItsPopupSwitchesHibernationOff) {
    ASSERT_NE(m.Machine().ReadFile("machine.ini").find("hibernation = 1"), std::string::npos);
    Open("right");
    ASSERT_EQ(Choose("Вкл./Откл."), 0);  // through the popup "Спящий режим"
    EXPECT_TRUE(WaitUntil([&] {
        return m.Machine().ReadFile("machine.ini").find("hibernation = 0") != std::string::npos;
    }));
}

class TrayWithProfileIcons : public ResidentTray {
protected:
    void SetUp() override {
        ASSERT_TRUE(m.Store().SetTrayIconSetup(1, 1));
        // Every profile's icon: the program file's third icon (the check mark, 135).
        AQW_PROFILE profile{};
        std::vector<AQW_PROFILE> all;
        for (int index = 0; m.Store().EnumProfile(&index, &profile); ++index)
            all.push_back(profile);
        for (AQW_PROFILE& p : all) {
            std::snprintf(p.Icon, sizeof p.Icon, "%s",
                          "C:\\Program Files\\ARVENTO\\Quellwatt\\AQWMain.exe,2");
            ASSERT_TRUE(m.Store().WriteProfile(&p));
        }
        ResidentTray::SetUp();
    }
};

TEST_F(TrayWithProfileIcons, TheIconIsTheActiveProfilesOwnWhenTheSetUpSaysSo) {
    std::string list = TrayList();
    EXPECT_EQ(list.find("icon AQWMain.exe,-128"), std::string::npos) << list;
    EXPECT_NE(list.find("icon AQWMain.exe,-135"), std::string::npos) << list;
}

class TrayWithoutHibernation : public ResidentTray {
protected:
    TrayWithoutHibernation() : ResidentTray("power.s4 = 0") {}
};

TEST_F(TrayWithoutHibernation, TheRightMenuHasNoHibernationEntry) {
    Open("right");
    EXPECT_EQ(Choose("Спящий режим"), 1);
    EXPECT_EQ(Choose("Вкл./Откл."), 1);
    EXPECT_EQ(Choose("Справка"), 0);
    EXPECT_TRUE(MenuGone());
}

class BusyShell : public ResidentTray {
protected:
    BusyShell() : ResidentTray("faults.tray_timeouts = 1") {}
};

TEST_F(BusyShell, AnAddThatTimedOutIsFoundByTheModifyAfterIt) {
    // The add took effect though it timed out; a second later the modify finds the icon.
    EXPECT_NE(TrayList().find("icon AVidOzae.cpl,-"), std::string::npos);
    EXPECT_EQ(m.Machine().ReadFile("machine.ini").find("tray_timeouts = 1"), std::string::npos);
    for (const std::string& trace : m.Traces())
        EXPECT_EQ(trace.find("TrayIcon.cpp"), std::string::npos) << trace;
}

}  // namespace
}  // namespace aqwmain::test
