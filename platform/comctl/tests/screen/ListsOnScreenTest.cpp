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
    int lx, ly, cx, cy;
    at >> lx >> ly >> cx >> cy;
    Screenshot shot = Screenshot::Take();
    shot.Keep("lists-on-screen");
    uint32_t highlight = Rgb(GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(ColourText(shot.Pixel(lx, ly)), ColourText(highlight)) << "the list box's row";
    EXPECT_EQ(ColourText(shot.Pixel(cx, cy)), ColourText(highlight))
        << "the dropped row at " << cx << "," << cy;
    // The drop reaches below the window's client area's controls over the window's face.
    EXPECT_GT(cy, 100 + 180);
    peer.WriteLine("quit");
}

}  // namespace
}  // namespace qw::test
