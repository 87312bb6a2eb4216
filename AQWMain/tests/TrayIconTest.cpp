// CTrayIcon's texts and menus in this process, on an installed store: the tooltip for each
// power state, the menus as built before they are shown (which items, which checked, which
// inert), the item sizes, and icon references cut at their last comma.
#include <gtest/gtest.h>
#include <wingdi.h>
#include <winuser.h>

#include <cstring>
#include <string>
#include <vector>

#include "Icon.h"
#include "InstalledMachine.h"
#include "TrayIcon.h"
#include "kernel/CodePage.h"
#include "resource.h"

namespace aqwmain::test {
namespace {

std::string Utf8(const std::string& ansi) {
    return qw::codepage::AnsiToUtf8(ansi);
}

class TrayIconParts : public testing::Test {
protected:
    TrayIconParts()
        : window(CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(),
                                 HINSTANCE(), nullptr)),
          tray(window) {}
    ~TrayIconParts() override { DestroyWindow(window); }

    std::string ActiveName() {
        USHORT id = 0;
        AQW_PROFILE profile{};
        EXPECT_TRUE(store.GetActiveID(&id));
        EXPECT_TRUE(store.ReadProfile(id, &profile));
        return Utf8(profile.Name);
    }
    // "id text flags" of each item: S separator, O owner-drawn, C checked, P popup.
    std::vector<std::string> Items(HMENU menu) {
        std::vector<std::string> items;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[256] = {};
            MENUITEMINFOA info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING | MIIM_DATA;
            info.dwTypeData = text;
            info.cch = sizeof text;
            EXPECT_TRUE(GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info));
            std::string flags;
            if (info.fType & MFT_SEPARATOR) flags += 'S';
            if (info.fType & MFT_OWNERDRAW) flags += 'O';
            if (info.fState & MFS_CHECKED) flags += 'C';
            if (info.hSubMenu) flags += 'P';
            items.push_back(std::to_string(info.hSubMenu ? info.dwItemData : info.wID) + " " +
                            Utf8(text) + " " + flags);
        }
        return items;
    }

    InstalledMachine m;
    CRegistry store;
    HWND window;
    CTrayIcon tray;
};

TEST_F(TrayIconParts, TheTooltipTellsSourceChargeAndProfile) {
    const std::string name = ActiveName();
    struct Case {
        DWORD source;
        USHORT charge;
        std::string tip;
    };
    const std::vector<Case> cases = {
        {1, 78,
         "Активный источник питания: Питание от сети\nОстаток заряда: 78%\nПрофиль: " + name},
        {0, 5, "Активный источник питания: Батареи\nОстаток заряда: 5%\nПрофиль: " + name},
        {255, 255,
         "Активный источник питания: Неприменимо\nОстаток заряда: Неприменимо\nПрофиль: " + name},
        // No battery: two lines.
        {1, 254, "Активный источник питания: Питание от сети\nПрофиль: " + name},
    };
    for (const Case& c : cases) {
        char tip[128];
        tray.BuildTip(c.source, c.charge, tip, sizeof tip);
        EXPECT_EQ(Utf8(tip), c.tip) << c.source << " " << c.charge;
    }
}

TEST_F(TrayIconParts, ALongProfileNameCutsTheTooltipAt127Characters) {
    USHORT id = 0;
    AQW_PROFILE profile{};
    ASSERT_TRUE(store.GetActiveID(&id));
    ASSERT_TRUE(store.ReadProfile(id, &profile));
    std::string name(110, 'x');
    std::memcpy(profile.Name, name.c_str(), name.size() + 1);
    ASSERT_TRUE(store.WriteProfile(&profile));
    char tip[128];
    tray.BuildTip(1, 78, tip, sizeof tip);
    EXPECT_EQ(std::strlen(tip), 127u);
    EXPECT_EQ(std::string(tip).substr(127 - 5), "xxxxx");
}

TEST_F(TrayIconParts, TheLeftMenuListsEveryProfileAfterItsHeaderWithTheActiveOneChecked) {
    HMENU menu = tray.BuildLeftMenu();
    ASSERT_TRUE(menu);
    std::vector<std::string> items = Items(menu);
    ASSERT_GE(items.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 7),
              (std::vector<std::string>{"32771 Утилита ARVENTO Quellwatt SO", "32776  SO",
                                        "32772 Базовые настройки O", "32776  SO",
                                        "32773 Установочные действия O", "32776  SO",
                                        "32774 Настройка профилей SO"}));
    USHORT active = 0;
    ASSERT_TRUE(store.GetActiveID(&active));
    AQW_PROFILE profile{};
    size_t n = 7;
    for (int index = 0; store.EnumProfile(&index, &profile); ++index, ++n) {
        ASSERT_LT(n, items.size());
        std::string flags = profile.Profile.usProfileID == active ? " OC" : " O";
        EXPECT_EQ(items[n],
                  std::to_string(profile.Profile.usProfileID) + " " + Utf8(profile.Name) + flags);
    }
    EXPECT_EQ(n, items.size());
    tray.DestroyMenu();
}

TEST_F(TrayIconParts, WithoutProfilesTheLeftMenuEndsWithItsHeader) {
    // The factory profiles cannot be deleted through the store; a damaged store can lose them.
    m.Quellwatt({"reg", "delete", "HKLM\\SOFTWARE\\ARVENTO\\Quellwatt\\ProfileList", "/f"});
    ASSERT_EQ(store.GetProfileCount(), 0);
    HMENU menu = tray.BuildLeftMenu();
    ASSERT_TRUE(menu);
    std::vector<std::string> items = Items(menu);
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items.back(), "32774 Настройка профилей SO");
}

TEST_F(TrayIconParts, TheRightMenuHasTheHibernationPopupOnlyForAnAdministrator) {
    // A fresh installation knows no user yet (status 2): no hibernation entry.
    ASSERT_TRUE(tray.BuildRightMenu());
    EXPECT_EQ(Items(tray.BuildRightMenu()),
              (std::vector<std::string>{"32778 Справка O", "32779 О программе O", "32785  SO",
                                        "32781 Настройки O"}));
    ASSERT_TRUE(store.SetUserStatus(0));
    HMENU menu = tray.BuildRightMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(Items(menu),
              (std::vector<std::string>{"18 Спящий режим OP", "32785  SO", "32778 Справка O",
                                        "32779 О программе O", "32785  SO", "32781 Настройки O"}));
    HMENU popup = GetSubMenu(menu, 0);
    EXPECT_EQ(Items(popup), std::vector<std::string>{"32780 Вкл./Откл. O"});
}

TEST_F(TrayIconParts, ItemsAreMeasuredByTheirNumber) {
    struct Case {
        UINT id;
        ULONG_PTR data;
        UINT width, height;
    };
    const std::vector<Case> cases = {
        {ID_TRAY_SEPARATOR_LEFT, ID_TRAY_SEPARATOR_LEFT, 250, 4},
        {ID_TRAY_SEPARATOR_RIGHT, ID_TRAY_SEPARATOR_RIGHT, 200, 4},
        {ID_TRAY_HELP, ID_TRAY_HELP, 200, 21},
        {ID_TRAY_ABOUT, ID_TRAY_ABOUT, 200, 21},
        {ID_TRAY_SETTINGS, ID_TRAY_SETTINGS, 200, 21},
        {ID_TRAY_HIBERNATION, ID_TRAY_HIBERNATION, 128, 21},
        {0x00020005, IDS_HIBERNATION, 200, 21},  // the popup: its menu's handle, data 18
        {ID_TRAY_TITLE, ID_TRAY_TITLE, 250, 21},
        {ID_TRAY_BASIC, ID_TRAY_BASIC, 250, 21},
        {3, 3, 250, 21},  // a profile
    };
    for (const Case& c : cases) {
        MEASUREITEMSTRUCT measure{};
        measure.CtlType = ODT_MENU;
        measure.itemID = c.id;
        measure.itemData = c.data;
        tray.MeasureItem(&measure);
        EXPECT_EQ(measure.itemWidth, c.width) << c.id;
        EXPECT_EQ(measure.itemHeight, c.height) << c.id;
    }
}

TEST(IconReference, IsCutAtItsLastComma) {
    struct Case {
        const char* reference;
        bool ok;
        const char* file;
        int index;
    };
    const std::vector<Case> cases = {
        {"C:\\Program Files\\ARVENTO\\Quellwatt\\AVidOzae.cpl,3", true,
         "C:\\Program Files\\ARVENTO\\Quellwatt\\AVidOzae.cpl", 3},
        {"C:\\Icons, old\\Power.ico,0", true, "C:\\Icons, old\\Power.ico", 0},
        {"C:\\a.ico,-2", true, "C:\\a.ico", -2},
        {"C:\\a.ico", false, "", 0},
        {",4", false, "", 0},
    };
    for (const Case& c : cases) {
        char file[MAX_PATH] = {};
        int index = 99;
        EXPECT_EQ(SplitIconReference(c.reference, file, sizeof file, &index), c.ok) << c.reference;
        if (!c.ok) continue;
        EXPECT_STREQ(file, c.file);
        EXPECT_EQ(index, c.index);
    }
}

}  // namespace
}  // namespace aqwmain::test
