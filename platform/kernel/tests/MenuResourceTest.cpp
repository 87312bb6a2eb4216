// LoadMenuA over KernelTests.rc's menus 300 (standard: a popup with an item, a separator and
// a grayed item, then a checked item) and 310 (extended: radio items, a default, help
// numbers), and the library's menu 5; the calls that read a menu.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winerror.h>
#include <winuser.h>

#include <string>

#include "kernel/MenuTable.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

HMODULE Self() {
    return GetModuleHandleA(nullptr);
}

std::string Text(HMENU menu, UINT item, UINT flags) {
    char text[64] = "unchanged";
    int n = GetMenuStringA(menu, item, text, sizeof text, flags);
    return std::string(text, static_cast<size_t>(n));
}

TEST(MenuResource, AStandardMenuHasItsItemsTextsAndStates) {
    test::TestMachine machine;
    HMENU menu = LoadMenuA(Self(), MAKEINTRESOURCE(300));
    ASSERT_TRUE(menu);
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_TRUE(file);
    EXPECT_FALSE(GetSubMenu(menu, 1));
    EXPECT_EQ(GetMenuItemCount(file), 3);

    struct Case {
        HMENU menu;
        UINT item;
        UINT flags;
        UINT state;
        std::string text;  // in 1251
        UINT id;           // by position only
    } cases[] = {
        {menu, 0, MF_BYPOSITION, (3u << 8) | MF_POPUP, "&\xD4\xE0\xE9\xEB", UINT(-1)},
        {menu, 1, MF_BYPOSITION, MF_CHECKED, "&\xD1\xEF\xF0\xE0\xE2\xEA\xE0", 303},
        {file, 0, MF_BYPOSITION, 0, "&\xCE\xF2\xEA\xF0\xFB\xF2\xFC", 301},
        {file, 1, MF_BYPOSITION, MF_SEPARATOR, "", 0},
        {file, 2, MF_BYPOSITION, MF_GRAYED | MF_DISABLED, "\xC2\xFB\xF5\xEE\xE4", 302},
        // By command the submenus are searched too.
        {menu, 302, MF_BYCOMMAND, MF_GRAYED | MF_DISABLED, "\xC2\xFB\xF5\xEE\xE4", 0},
        {menu, 303, MF_BYCOMMAND, MF_CHECKED, "&\xD1\xEF\xF0\xE0\xE2\xEA\xE0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item));
        EXPECT_EQ(GetMenuState(c.menu, c.item, c.flags), c.state);
        EXPECT_EQ(Text(c.menu, c.item, c.flags), c.text);
        if (c.flags == MF_BYPOSITION) {
            EXPECT_EQ(GetMenuItemID(c.menu, static_cast<int>(c.item)), c.id);
        }
    }
    EXPECT_EQ(GetMenuState(menu, 999, MF_BYCOMMAND), UINT(-1));
    EXPECT_EQ(GetMenuItemID(file, 3), UINT(-1));
    EXPECT_EQ(GetMenuStringA(file, 301, nullptr, 0, MF_BYCOMMAND), 8);  // the length
    char cut[4];
    EXPECT_EQ(GetMenuStringA(file, 301, cut, sizeof cut, MF_BYCOMMAND), 3);
    EXPECT_STREQ(cut, "&\xCE\xF2");

    // Destroying a menu destroys its submenus.
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_FALSE(IsMenu(file));
}

TEST(MenuResource, AnExtendedMenuKeepsTypesStatesAndHelpNumbers) {
    test::TestMachine machine;
    HMENU menu = LoadMenuA(Self(), MAKEINTRESOURCE(310));
    ASSERT_TRUE(menu);
    std::vector<menus::Item> items;
    ASSERT_TRUE(menus::Items(menu, &items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, 311u);
    EXPECT_EQ(items[0].helpId, 77u);
    EXPECT_EQ(items[0].text, u"Профили");
    HMENU profiles = GetSubMenu(menu, 0);
    EXPECT_EQ(GetMenuState(profiles, 312, MF_BYCOMMAND), UINT(MFT_RADIOCHECK | MFS_CHECKED));
    EXPECT_EQ(GetMenuState(profiles, 1, MF_BYPOSITION), UINT(MFT_RADIOCHECK | MFS_DEFAULT));
    EXPECT_EQ(Text(profiles, 313, MF_BYCOMMAND), "\xC2\xF2\xEE\xF0\xEE\xE9");
    EXPECT_TRUE(DestroyMenu(menu));
}

TEST(MenuResource, ALibrarysMenuOutlivesTheLibraryAndMissingOnesSayWhy) {
    test::TestMachine machine;
    HMODULE library = LoadLibraryA("QwModTestB.dll");
    HMODULE icons = LoadLibraryA("QwIconLib.dll");
    ASSERT_TRUE(library && icons);
    HMENU menu = LoadMenuA(library, MAKEINTRESOURCE(5));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 0), 0), 51u);

    SetLastError(0xdeadbeef);
    EXPECT_FALSE(LoadMenuA(icons, MAKEINTRESOURCE(1)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(LoadMenuA(Self(), MAKEINTRESOURCE(999)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    FreeLibrary(icons);

    EXPECT_TRUE(DestroyMenu(menu));
    for (HMENU gone : {menu, HMENU(), HMENU(0x1234)}) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetMenuItemCount(gone), -1);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(DestroyMenu(gone));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
    }
}

}  // namespace
}  // namespace qw
