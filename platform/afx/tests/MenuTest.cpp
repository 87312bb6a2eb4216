// CMenu over a menu loaded from the test program's resources and one built by hand.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>

#include "ObjectMaps.h"
#include "testsupport/TestMachine.h"

namespace {

std::string ItemText(const CMenu& menu, UINT item, UINT flags) {
    char text[64] = {};
    menu.GetMenuString(item, text, sizeof text, flags);
    return text;
}

class Menus : public ::testing::Test {
protected:
    qw::test::TestMachine machine;
};

TEST_F(Menus, ALoadedMenuIsReadThroughItsObjectAndTemporarySubmenus) {
    HMENU hMenu;
    {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(400));
        hMenu = menu.GetSafeHmenu();
        EXPECT_EQ(CMenu::FromHandle(hMenu), &menu);
        EXPECT_EQ(menu.GetMenuItemCount(), 2u);
        EXPECT_EQ(ItemText(menu, 1, MF_BYPOSITION), "&Help");
        EXPECT_EQ(menu.GetMenuState(403, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));

        CMenu* file = menu.GetSubMenu(0);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->m_hMenu, ::GetSubMenu(hMenu, 0));
        EXPECT_EQ(menu.GetSubMenu(0), file);  // the same temporary until idle time
        EXPECT_EQ(menu.GetSubMenu(1), nullptr);
        EXPECT_EQ(file->GetMenuItemCount(), 3u);
        EXPECT_EQ(file->GetMenuItemID(0), 401u);
        EXPECT_EQ(ItemText(*file, 402, MF_BYCOMMAND), "E&xit");
        EXPECT_NE(file->GetMenuState(402, MF_BYCOMMAND) & MF_GRAYED, 0u);
        EXPECT_NE(file->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR, 0u);

        // By command through the top menu: the submenus are searched.
        EXPECT_EQ(menu.EnableMenuItem(402, MF_BYCOMMAND | MF_ENABLED),
                  static_cast<UINT>(MF_GRAYED | MF_DISABLED));
        EXPECT_EQ(file->GetMenuState(402, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u);
        EXPECT_EQ(menu.CheckMenuItem(401, MF_BYCOMMAND | MF_CHECKED),
                  static_cast<UINT>(MF_UNCHECKED));
        EXPECT_EQ(menu.CheckMenuItem(999, MF_BYCOMMAND), static_cast<UINT>(-1));

        // Idle time frees the submenu's wrapper, never the submenu.
        CWinThread thread;
        thread.OnIdle(1);
        EXPECT_EQ(qw::afx::objects::FindTemporary(typeid(CMenu), file->m_hMenu.value), nullptr);
        EXPECT_TRUE(IsMenu(::GetSubMenu(hMenu, 0)));
        EXPECT_EQ(CMenu::FromHandle(hMenu), &menu);
    }
    EXPECT_FALSE(IsMenu(hMenu));  // destroyed with its object
}

TEST_F(Menus, ABuiltMenuIsChangedItemByItem) {
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    ASSERT_TRUE(popup.AppendMenu(MF_STRING, 10, "&Settings"));
    ASSERT_TRUE(popup.AppendMenu(MF_SEPARATOR));
    ASSERT_TRUE(popup.AppendMenu(MF_STRING, 12, "E&xit"));
    ASSERT_TRUE(popup.InsertMenu(0, MF_BYPOSITION | MF_STRING, 9, "&About"));
    EXPECT_EQ(popup.GetMenuItemCount(), 4u);
    EXPECT_EQ(popup.GetMenuItemID(0), 9u);
    ASSERT_TRUE(popup.ModifyMenu(10, MF_BYCOMMAND | MF_STRING, 11, "&Options"));
    EXPECT_EQ(ItemText(popup, 1, MF_BYPOSITION), "&Options");
    EXPECT_EQ(popup.GetMenuItemID(1), 11u);

    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE;
    info.fState = MFS_DEFAULT;
    ASSERT_TRUE(popup.SetMenuItemInfo(12, &info));
    MENUITEMINFOA back{};
    back.cbSize = sizeof back;
    back.fMask = MIIM_STATE | MIIM_ID;
    ASSERT_TRUE(popup.GetMenuItemInfo(3, &back, TRUE));
    EXPECT_EQ(back.wID, 12u);
    EXPECT_NE(back.fState & MFS_DEFAULT, 0u);

    // A submenu: removing keeps it the caller's, deleting destroys it.
    CMenu sub;
    ASSERT_TRUE(sub.CreatePopupMenu());
    ASSERT_TRUE(sub.AppendMenu(MF_STRING, 20, "One"));
    ASSERT_TRUE(popup.AppendMenu(MF_POPUP, static_cast<UINT_PTR>(sub.m_hMenu.value), "&More"));
    EXPECT_EQ(popup.GetSubMenu(4), &sub);  // its own object, not a temporary
    ASSERT_TRUE(popup.RemoveMenu(4, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub));
    HMENU detached = sub.Detach();
    ASSERT_TRUE(popup.AppendMenu(MF_POPUP, detached.value, "&More"));
    ASSERT_TRUE(popup.DeleteMenu(4, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(detached));
    EXPECT_FALSE(popup.DeleteMenu(99, MF_BYCOMMAND));
    EXPECT_TRUE(popup.DestroyMenu());
    EXPECT_FALSE(popup.GetSafeHmenu());
}

TEST_F(Menus, AMissingMenuFailsToLoad) {
    CMenu menu;
    EXPECT_FALSE(menu.LoadMenu(499));
    EXPECT_FALSE(menu.GetSafeHmenu());
}

}  // namespace
