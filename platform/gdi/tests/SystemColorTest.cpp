// The system colours: Windows XP's defaults, and their brushes.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <wingdi.h>

#include "Canvas.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

TEST(SystemColors, EveryStandardColourHasWindowsXpsDefault) {
    TestMachine machine;
    struct Case {
        int index;
        COLORREF color;
    } cases[] = {
        {COLOR_SCROLLBAR, RGB(212, 208, 200)},
        {COLOR_BACKGROUND, RGB(0, 78, 152)},
        {COLOR_ACTIVECAPTION, RGB(0, 84, 227)},
        {COLOR_INACTIVECAPTION, RGB(122, 150, 223)},
        {COLOR_MENU, RGB(255, 255, 255)},
        {COLOR_WINDOW, RGB(255, 255, 255)},
        {COLOR_WINDOWFRAME, RGB(0, 0, 0)},
        {COLOR_MENUTEXT, RGB(0, 0, 0)},
        {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
        {COLOR_CAPTIONTEXT, RGB(255, 255, 255)},
        {COLOR_ACTIVEBORDER, RGB(212, 208, 200)},
        {COLOR_INACTIVEBORDER, RGB(212, 208, 200)},
        {COLOR_APPWORKSPACE, RGB(128, 128, 128)},
        {COLOR_HIGHLIGHT, RGB(49, 106, 197)},
        {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
        {COLOR_BTNFACE, RGB(236, 233, 216)},
        {COLOR_BTNSHADOW, RGB(172, 168, 153)},
        {COLOR_GRAYTEXT, RGB(172, 168, 153)},
        {COLOR_BTNTEXT, RGB(0, 0, 0)},
        {COLOR_INACTIVECAPTIONTEXT, RGB(216, 228, 248)},
        {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
        {COLOR_3DDKSHADOW, RGB(113, 111, 100)},
        {COLOR_3DLIGHT, RGB(241, 239, 226)},
        {COLOR_INFOTEXT, RGB(0, 0, 0)},
        {COLOR_INFOBK, RGB(255, 255, 225)},
        {COLOR_HOTLIGHT, RGB(0, 0, 128)},
        {COLOR_GRADIENTACTIVECAPTION, RGB(61, 149, 255)},
        {COLOR_GRADIENTINACTIVECAPTION, RGB(157, 185, 235)},
        {COLOR_MENUHILIGHT, RGB(49, 106, 197)},
        {COLOR_MENUBAR, RGB(236, 233, 216)},
    };
    Canvas canvas(4, 4);
    for (const Case& c : cases) {
        EXPECT_EQ(GetSysColor(c.index), c.color) << c.index;
        HBRUSH brush = GetSysColorBrush(c.index);
        ASSERT_TRUE(brush) << c.index;
        LOGBRUSH log{};
        ASSERT_EQ(GetObjectA(brush, sizeof log, &log), int(sizeof log));
        EXPECT_EQ(log.lbColor, c.color) << c.index;
        // The system's brushes are not the program's to delete.
        EXPECT_TRUE(DeleteObject(brush));
        EXPECT_EQ(GetSysColorBrush(c.index), brush);
        RECT r{0, 0, 4, 4};
        FillRect(canvas.dc(), &r, HBRUSH(c.index + 1));
        EXPECT_EQ(canvas.At(1, 1), c.color) << c.index;
    }
    // An index that names no colour: black, and no brush.
    EXPECT_EQ(GetSysColor(25), 0u);
    EXPECT_EQ(GetSysColor(31), 0u);
    EXPECT_FALSE(GetSysColorBrush(25));
    EXPECT_FALSE(GetSysColorBrush(-1));
}

}  // namespace
}  // namespace qw::test
