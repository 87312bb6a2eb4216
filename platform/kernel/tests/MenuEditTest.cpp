// Menus made and changed by hand, as the notification area's menus are: profile items
// appended with their numbers, an owner-drawn title kept with its number under the separator
// flag, item data read back, a nested popup; KernelTests.rc's menus 300 and 320 changed
// after loading; what each call answers and the last error it leaves.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winerror.h>
#include <winuser.h>

#include <cstddef>
#include <functional>
#include <string>

#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

constexpr UINT kTitle = 32771, kGap = 32776, kHeader = 32774, kToggle = 32780;
constexpr UINT kNone = UINT(-1);

MENUITEMINFOA Info(UINT mask) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = mask;
    return info;
}

// Title, gap, header, profiles 3 and 7, then the hibernation popup holding its toggle, made
// owner-drawn as the tray makes them.
struct TrayMenu {
    HMENU menu = CreatePopupMenu();
    HMENU hibernation = CreatePopupMenu();

    TrayMenu() {
        EXPECT_TRUE(AppendMenuA(menu, MF_STRING, kTitle, "Title"));
        EXPECT_TRUE(AppendMenuA(menu, MF_SEPARATOR, kGap, nullptr));
        EXPECT_TRUE(AppendMenuA(menu, MF_STRING, kHeader, "Profiles"));
        EXPECT_TRUE(AppendMenuA(menu, MF_STRING, 3, "Mains"));
        EXPECT_TRUE(AppendMenuA(menu, MF_STRING, 7, "Battery"));
        EXPECT_TRUE(AppendMenuA(hibernation, MF_STRING, kToggle, "On/Off"));
        EXPECT_TRUE(AppendMenuA(menu, MF_POPUP, static_cast<UINT_PTR>(hibernation), "Hibernation"));
    }
    ~TrayMenu() { DestroyMenu(menu); }
};

std::string Text(HMENU menu, UINT item, UINT flags) {
    char text[64] = "unchanged";
    int n = GetMenuStringA(menu, item, text, sizeof text, flags);
    return std::string(text, static_cast<size_t>(n));
}

TEST(MenuEdit, ATrayMenuKeepsNumbersOwnerDrawingAndItemData) {
    test::TestMachine machine;
    TrayMenu tray;
    HMENU menu = tray.menu;
    ASSERT_EQ(GetMenuItemCount(menu), 6);

    // The title and header become inert owner-drawn items that keep their numbers; the
    // profiles owner-drawn with their numbers as data; the popup carries string 18.
    for (UINT inert : {kTitle, kHeader})
        EXPECT_TRUE(
            ModifyMenuA(menu, inert, MF_BYCOMMAND | MF_OWNERDRAW | MF_SEPARATOR, inert, nullptr));
    for (UINT profile : {3u, 7u}) {
        MENUITEMINFOA info = Info(MIIM_FTYPE | MIIM_DATA);
        info.fType = MFT_OWNERDRAW;
        info.dwItemData = profile;
        EXPECT_TRUE(SetMenuItemInfoA(menu, profile, FALSE, &info));
    }
    EXPECT_TRUE(ModifyMenuA(menu, 5, MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP,
                            static_cast<UINT_PTR>(tray.hibernation), reinterpret_cast<LPCSTR>(18)));
    EXPECT_TRUE(ModifyMenuA(tray.hibernation, 0, MF_BYPOSITION | MF_OWNERDRAW, kToggle, nullptr));
    EXPECT_EQ(CheckMenuItem(menu, 7, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 7, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_CHECKED));

    struct Case {
        UINT position;
        UINT id;     // GetMenuItemID: -1 for the popup
        UINT state;  // GetMenuState
        UINT type;   // MIIM_FTYPE
        ULONG_PTR data;
        HMENU submenu;
        std::string text;  // MIIM_STRING, kept by SetMenuItemInfoA, dropped by ModifyMenuA
    } cases[] = {
        {0, kTitle, MF_OWNERDRAW | MF_SEPARATOR, MFT_OWNERDRAW | MFT_SEPARATOR, 0, {}, ""},
        {1, kGap, MF_SEPARATOR, MFT_SEPARATOR, 0, {}, ""},
        {2, kHeader, MF_OWNERDRAW | MF_SEPARATOR, MFT_OWNERDRAW | MFT_SEPARATOR, 0, {}, ""},
        {3, 3, MF_OWNERDRAW, MFT_OWNERDRAW, 3, {}, "Mains"},
        {4, 7, MF_OWNERDRAW | MF_CHECKED, MFT_OWNERDRAW, 7, {}, "Battery"},
        // A popup's state is its item count and the low byte of its flags.
        {5, kNone, (1u << 8) | MF_POPUP, MFT_OWNERDRAW, 18, tray.hibernation, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(GetMenuItemID(menu, static_cast<int>(c.position)), c.id);
        EXPECT_EQ(GetMenuState(menu, c.position, MF_BYPOSITION), c.state);
        char text[32] = "unchanged";
        MENUITEMINFOA info =
            Info(MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_DATA | MIIM_FTYPE | MIIM_STRING);
        info.dwTypeData = text;
        info.cch = sizeof text;
        ASSERT_TRUE(GetMenuItemInfoA(menu, c.position, TRUE, &info));
        EXPECT_EQ(info.fType, c.type);
        EXPECT_EQ(info.fState, c.state & MF_CHECKED);
        EXPECT_EQ(info.dwItemData, c.data);
        EXPECT_EQ(info.hSubMenu, c.submenu);
        EXPECT_EQ(std::string(text, info.cch), c.text);
        if (c.id != kNone) {
            EXPECT_EQ(info.wID, c.id);
        }
    }
    // By command the popup's items are found too; the popup's own number is its handle.
    EXPECT_EQ(GetMenuState(menu, kToggle, MF_BYCOMMAND), UINT(MF_OWNERDRAW));
    MENUITEMINFOA popup = Info(MIIM_ID);
    ASSERT_TRUE(GetMenuItemInfoA(menu, 5, TRUE, &popup));
    EXPECT_EQ(popup.wID, tray.hibernation.value);
}

TEST(MenuEdit, DeleteMenuDestroysASubmenuAndRemoveMenuHandsItBack) {
    test::TestMachine machine;
    TrayMenu tray;
    // A user without hibernation loses the first positions, as the tray removes them.
    EXPECT_TRUE(RemoveMenu(tray.menu, 5, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(tray.hibernation));
    EXPECT_EQ(GetMenuItemCount(tray.menu), 5);
    EXPECT_TRUE(InsertMenuA(tray.menu, 0, MF_BYPOSITION | MF_POPUP,
                            static_cast<UINT_PTR>(tray.hibernation), "Hibernation"));
    EXPECT_EQ(GetSubMenu(tray.menu, 0), tray.hibernation);
    EXPECT_TRUE(DeleteMenu(tray.menu, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(tray.hibernation));
    EXPECT_TRUE(DeleteMenu(tray.menu, 0, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(tray.menu), 4);
    EXPECT_EQ(GetMenuItemID(tray.menu, 0), UINT(kGap));

    // By command an item is found in a submenu and taken from there.
    HMENU inner = CreatePopupMenu();
    AppendMenuA(inner, MF_STRING, 41, "Inner");
    AppendMenuA(tray.menu, MF_POPUP, static_cast<UINT_PTR>(inner), "More");
    EXPECT_TRUE(DeleteMenu(tray.menu, 41, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(inner), 0);
    EXPECT_TRUE(IsMenu(inner));
}

TEST(MenuEdit, ALoadedMenuChangesAsOneMadeByHand) {
    test::TestMachine machine;
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(300));
    ASSERT_TRUE(menu);
    HMENU file = GetSubMenu(menu, 0);

    // Before 302 by command puts the item into the popup that holds 302.
    EXPECT_TRUE(InsertMenuA(menu, 302, MF_BYCOMMAND | MF_GRAYED, 305, "New"));
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuItemID(file, 2), 305u);
    EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION), UINT(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(menu, 302, MF_BYCOMMAND | MF_ENABLED), BOOL(MF_GRAYED | MF_DISABLED));
    EXPECT_EQ(EnableMenuItem(menu, 302, MF_BYCOMMAND | MF_GRAYED), BOOL(MF_ENABLED));
    EXPECT_EQ(CheckMenuItem(menu, 1, MF_BYPOSITION | MF_UNCHECKED), DWORD(MF_CHECKED));
    EXPECT_EQ(GetMenuState(menu, 303, MF_BYCOMMAND), UINT(MF_UNCHECKED));

    // The text in the ANSI code page, cut to the buffer; without a buffer its length.
    MENUITEMINFOA info = Info(MIIM_STRING);
    ASSERT_TRUE(GetMenuItemInfoA(menu, 301, FALSE, &info));
    EXPECT_EQ(info.cch, 8u);
    char cut[4];
    info.dwTypeData = cut;
    info.cch = sizeof cut;
    ASSERT_TRUE(GetMenuItemInfoA(menu, 301, FALSE, &info));
    EXPECT_EQ(info.cch, 3u);
    EXPECT_STREQ(cut, "&\xCE\xF2");
    // The old mask gives a text item's type and text together.
    char help[16];
    MENUITEMINFOA old = Info(MIIM_TYPE);
    old.fType = 0xFFFF;
    old.dwTypeData = help;
    old.cch = sizeof help;
    ASSERT_TRUE(GetMenuItemInfoA(menu, 303, FALSE, &old));
    EXPECT_EQ(old.fType, UINT(MFT_STRING));
    EXPECT_EQ(std::string(help, old.cch), "&\xD1\xEF\xF0\xE0\xE2\xEA\xE0");
    MENUITEMINFOA renamed = Info(MIIM_STRING | MIIM_ID);
    renamed.dwTypeData = const_cast<LPSTR>("\xCF\xF3\xF1\xEA");
    renamed.wID = 306;
    EXPECT_TRUE(SetMenuItemInfoA(file, 0, TRUE, &renamed));
    EXPECT_EQ(Text(menu, 306, MF_BYCOMMAND), "\xCF\xF3\xF1\xEA");

    // A popup replaced by a command takes its submenu with it.
    EXPECT_TRUE(ModifyMenuA(menu, 0, MF_BYPOSITION | MF_STRING, 309, "Flat"));
    EXPECT_FALSE(IsMenu(file));
    EXPECT_EQ(GetMenuItemID(menu, 0), 309u);
    EXPECT_EQ(Text(menu, 0, MF_BYPOSITION), "Flat");
    EXPECT_TRUE(DestroyMenu(menu));
}

// As the tray builds its left-click menu from the script: profiles appended with their
// numbers, then every item owner-drawn with its number as data, the active profile checked,
// the title, the header and the separators inert.
TEST(MenuEdit, AScriptsMenuBecomesTheTraysOwnerDrawnMenu) {
    test::TestMachine machine;
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(320));
    ASSERT_TRUE(menu);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_EQ(GetMenuItemCount(popup), 5);
    // The title's text, read before it is drawn by its owner.
    EXPECT_EQ(Text(popup, kTitle, MF_BYCOMMAND), "\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA");
    EXPECT_TRUE(AppendMenuA(popup, MF_STRING, 3, "\xD1\xE5\xF2\xFC"));
    EXPECT_TRUE(AppendMenuA(popup, MF_STRING, 7, "\xC1\xE0\xF2\xE0\xF0\xE5\xFF"));
    const UINT active = 7;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
        UINT position = static_cast<UINT>(i);
        UINT id = GetMenuItemID(popup, i);
        UINT flags = MF_BYPOSITION | MF_OWNERDRAW;
        if (GetMenuState(popup, position, MF_BYPOSITION) & MF_SEPARATOR || id == kTitle ||
            id == 32774)
            flags |= MF_SEPARATOR;
        if (id == active) flags |= MF_CHECKED;
        EXPECT_TRUE(ModifyMenuA(popup, position, flags, id, reinterpret_cast<LPCSTR>(id + 1000u)))
            << i;
    }

    struct Case {
        UINT id;
        UINT state;  // GetMenuState and MIIM_TYPE's fType with MIIM_STATE's fState
    } cases[] = {
        {kTitle, MF_OWNERDRAW | MF_SEPARATOR},
        {kGap, MF_OWNERDRAW | MF_SEPARATOR},  // its number kept from the script
        {32772, MF_OWNERDRAW},
        {0, MF_OWNERDRAW | MF_SEPARATOR},  // MENUITEM SEPARATOR has none
        {32774, MF_OWNERDRAW | MF_SEPARATOR},
        {3, MF_OWNERDRAW},
        {7, MF_OWNERDRAW | MF_CHECKED},
    };
    ASSERT_EQ(GetMenuItemCount(popup), 7);
    for (UINT position = 0; position < 7; ++position) {
        const Case& c = cases[position];
        SCOPED_TRACE(position);
        EXPECT_EQ(GetMenuItemID(popup, static_cast<int>(position)), c.id);
        EXPECT_EQ(GetMenuState(popup, position, MF_BYPOSITION), c.state);
        char text[16] = "unchanged";
        MENUITEMINFOA info = Info(MIIM_TYPE | MIIM_STATE | MIIM_DATA);
        info.dwTypeData = text;
        info.cch = sizeof text;
        ASSERT_TRUE(GetMenuItemInfoA(popup, position, TRUE, &info));
        EXPECT_EQ(info.fType | info.fState, c.state);
        EXPECT_EQ(info.dwItemData, c.id + 1000u);
        EXPECT_EQ(info.cch, 0u);  // an owner-drawn item has no text
    }
    // Found by command from the menu bar through its popup.
    EXPECT_EQ(CheckMenuItem(menu, 3, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 7, MF_BYCOMMAND | MF_UNCHECKED), DWORD(MF_CHECKED));
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(popup));
}

TEST(MenuEdit, EachCallAnswersAsWindowsForBadMenusAndMissingItems) {
    test::TestMachine machine;
    TrayMenu tray;
    HMENU menu = tray.menu;
    HMENU gone = CreateMenu();
    ASSERT_TRUE(gone);
    ASSERT_TRUE(DestroyMenu(gone));
    const UINT_PTR goneId = static_cast<UINT_PTR>(gone);

    struct Case {
        const char* what;
        std::function<DWORD()> call;
        DWORD result;
        DWORD error;  // the sentinel when the call leaves it alone
    } cases[] = {
        {"append to a destroyed menu", [&] { return DWORD(AppendMenuA(gone, 0, 1, "x")); }, FALSE,
         ERROR_INVALID_MENU_HANDLE},
        {"append a destroyed popup",
         [&] { return DWORD(AppendMenuA(menu, MF_POPUP, goneId, "x")); }, FALSE,
         ERROR_INVALID_MENU_HANDLE},
        {"insert before a missing number",
         [&] { return DWORD(InsertMenuA(menu, 999, MF_BYCOMMAND, 1, "x")); }, FALSE,
         ERROR_MENU_ITEM_NOT_FOUND},
        {"insert past the end appends",
         [&] { return DWORD(InsertMenuA(menu, 99, MF_BYPOSITION, 8, "x")); }, TRUE,
         test::kSentinel},
        {"modify a missing position",
         [&] { return DWORD(ModifyMenuA(menu, 99, MF_BYPOSITION, 1, "x")); }, FALSE,
         ERROR_MENU_ITEM_NOT_FOUND},
        {"remove a missing position", [&] { return DWORD(RemoveMenu(menu, 99, MF_BYPOSITION)); },
         FALSE, ERROR_MENU_ITEM_NOT_FOUND},
        {"delete a missing number", [&] { return DWORD(DeleteMenu(menu, 999, MF_BYCOMMAND)); },
         FALSE, ERROR_MENU_ITEM_NOT_FOUND},
        {"delete from a destroyed menu", [&] { return DWORD(DeleteMenu(gone, 0, MF_BYPOSITION)); },
         FALSE, ERROR_INVALID_MENU_HANDLE},
        {"check a missing number", [&] { return CheckMenuItem(menu, 999, MF_CHECKED); }, 0xFFFFFFFF,
         test::kSentinel},
        {"check in a destroyed menu", [&] { return CheckMenuItem(gone, 0, MF_CHECKED); },
         0xFFFFFFFF, ERROR_INVALID_MENU_HANDLE},
        {"check an item", [&] { return CheckMenuItem(menu, 3, MF_CHECKED); }, MF_UNCHECKED,
         test::kSentinel},
        {"enable a missing position",
         [&] { return DWORD(EnableMenuItem(menu, 99, MF_BYPOSITION | MF_GRAYED)); }, 0xFFFFFFFF,
         test::kSentinel},
        {"a popup's number", [&] { return DWORD(GetMenuItemID(menu, 5)); }, 0xFFFFFFFF,
         test::kSentinel},
        {"read a missing position",
         [&] {
             MENUITEMINFOA info = Info(MIIM_ID);
             return DWORD(GetMenuItemInfoA(menu, 99, TRUE, &info));
         },
         FALSE, ERROR_MENU_ITEM_NOT_FOUND},
        {"read from a destroyed menu",
         [&] {
             MENUITEMINFOA info = Info(MIIM_ID);
             return DWORD(GetMenuItemInfoA(gone, 0, TRUE, &info));
         },
         FALSE, ERROR_INVALID_MENU_HANDLE},
        {"read with no size",
         [&] {
             MENUITEMINFOA info = Info(MIIM_ID);
             info.cbSize = 0;
             return DWORD(GetMenuItemInfoA(menu, 0, TRUE, &info));
         },
         FALSE, ERROR_INVALID_PARAMETER},
        {"read with the older size",
         [&] {
             MENUITEMINFOA info = Info(MIIM_ID);
             info.cbSize = offsetof(MENUITEMINFOA, hbmpItem);
             return DWORD(GetMenuItemInfoA(menu, 0, TRUE, &info) && info.wID == kTitle);
         },
         TRUE, test::kSentinel},
        {"set the old and the new type masks at once",
         [&] {
             MENUITEMINFOA info = Info(MIIM_TYPE | MIIM_STRING);
             return DWORD(SetMenuItemInfoA(menu, 0, TRUE, &info));
         },
         FALSE, ERROR_INVALID_PARAMETER},
        {"set a missing number",
         [&] {
             MENUITEMINFOA info = Info(MIIM_DATA);
             return DWORD(SetMenuItemInfoA(menu, 999, FALSE, &info));
         },
         FALSE, ERROR_MENU_ITEM_NOT_FOUND},
        {"set a destroyed submenu",
         [&] {
             MENUITEMINFOA info = Info(MIIM_SUBMENU);
             info.hSubMenu = gone;
             return DWORD(SetMenuItemInfoA(menu, 0, TRUE, &info));
         },
         FALSE, ERROR_INVALID_MENU_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(test::kSentinel);
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

}  // namespace
}  // namespace qw
