// The lists and common controls as a person sees them on the machine's screen: a program's
// window with a list box, a trackbar, a report list view, a status bar and a drop-down list
// dropped over them, composed by the running desktop.
#include <gtest/gtest.h>
#include <wingdi.h>
#include <winuser.h>

#include <sstream>
#include <string>

#include "BootedMachine.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedUser.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

uint32_t Rgb(COLORREF c) {
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

TEST(ListsOnScreen, TheDroppedListLiesOverTheWindowBelowItsField) {
    BootedMachine booted;
    LineChild peer((BinDir().parent_path() / "tests" / "lists_peer").string());
    auto expect = [&](const std::string& prefix) {
        for (;;) {
            std::string line = peer.ReadLine();
            if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
        }
    };
    expect("ready ");
    peer.WriteLine("show");
    std::istringstream at(expect("shown "));
    int lx, ly, cx, cy, nx, ny, tx, ty, step;
    at >> lx >> ly >> cx >> cy >> nx >> ny >> tx >> ty >> step;
    Screenshot shot = Screenshot::Take();
    shot.Keep("lists-on-screen");
    uint32_t highlight = Rgb(GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(ColourText(shot.Pixel(lx, ly)), ColourText(highlight)) << "the list box's row";
    EXPECT_EQ(ColourText(shot.Pixel(cx, cy)), ColourText(highlight))
        << "the dropped row at " << cx << "," << cy;
    // The drop reaches below the window's client area's controls over the window's face.
    EXPECT_GT(cy, 100 + 180);

    // A person clicks "Never" in the dropped list: chosen, and the list goes.
    ScriptedUser user;
    user.Click(nx, ny);
    EXPECT_EQ(expect("chose "), "Never");
    Screenshot closed = Screenshot::Take();
    closed.Keep("lists-on-screen-chosen");
    EXPECT_EQ(ColourText(closed.Pixel(nx, ny)), ColourText(Rgb(GetSysColor(COLOR_3DFACE))));
    // And drags the trackbar's thumb two positions right.
    user.MoveTo(tx, ty);
    user.Press();
    user.MoveTo(tx + 2 * step, ty);
    EXPECT_EQ(expect("scroll "), "5 7");  // TB_THUMBTRACK at 7
    user.Release();
    EXPECT_EQ(expect("scroll "), "4 7");  // TB_THUMBPOSITION
    EXPECT_EQ(expect("scroll "), "8 0");  // TB_ENDTRACK
    peer.WriteLine("quit");
}

}  // namespace
}  // namespace qw::test
