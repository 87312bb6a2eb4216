// What a person sees on the machine's screen: windows of two programs painted into
// their surfaces and composed by desktopd, over the wallpaper, under the taskbar
// with the notification area; checked at the pixels that matter. With QW_SCREENSHOTS
// set, the pictures are kept there.
#include <gtest/gtest.h>
#include <wingdi.h>
#include <winuser.h>

#include <fstream>
#include <string>
#include <vector>

#include "BootedMachine.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedUser.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

// A screen_peer program: commands in, answers out.
class Painter {
public:
    Painter() : child_((BinDir().parent_path() / "tests" / "screen_peer").string()) {
        Expect("ready ");
    }
    void Command(const std::string& line) { child_.WriteLine(line); }
    std::string Ask(const std::string& line, const std::string& prefix) {
        Command(line);
        return Expect(prefix);
    }
    std::string Expect(const std::string& prefix) {
        for (;;) {
            std::string line = child_.ReadLine();
            if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
        }
    }

private:
    LineChild child_;
};

HWND Handle(const std::string& text) {
    return HWND(static_cast<uint32_t>(std::stoul(text, nullptr, 0)));
}

uint32_t Rgb(COLORREF c) {
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

constexpr uint32_t kWallpaper = 0x004E98;  // COLOR_BACKGROUND
constexpr int kTaskbarTop = 768 - 30;

#define EXPECT_PIXEL(shot, x, y, colour)                          \
    EXPECT_EQ(ColourText((shot).Pixel(x, y)), ColourText(colour)) \
        << "at (" << (x) << "," << (y) << ")"

class Screen : public ::testing::Test {
protected:
    BootedMachine booted;
};

TEST_F(Screen, TwoProgramsWindowsOverlapInZOrderOverTheWallpaperWithTheTrayIconInTheTaskbar) {
    Painter back, front;
    // Frames of 4 and a caption of 19: the client areas start at (+4, +23).
    HWND red = Handle(back.Ask("window Back Back 100 100 300 200 FF0000", "window "));
    HWND green = Handle(front.Ask("window Front Front 250 150 300 200 00FF00", "window "));
    EXPECT_EQ(front.Ask("front " + std::to_string(green.value), "front "), "1");
    EXPECT_EQ(front.Ask("tray " + std::to_string(green.value) + " 1 FF00FF Quellwatt", "tray "),
              "1");

    Screenshot shot = Screenshot::Take();
    shot.Keep("two-programs");
    ASSERT_EQ(shot.Width(), 1024);
    ASSERT_EQ(shot.Height(), 768);
    EXPECT_PIXEL(shot, 10, 10, kWallpaper);
    EXPECT_PIXEL(shot, 600, 500, kWallpaper);
    EXPECT_PIXEL(shot, 150, 200, 0xFF0000u);  // the back window alone
    EXPECT_PIXEL(shot, 300, 250, 0x00FF00u);  // where both are: the front one
    EXPECT_PIXEL(shot, 260, 180, 0x000000u);  // the front one's own mark at client (4,4)
    EXPECT_PIXEL(shot, 112, 131, 0x000000u);  // and the back one's
    // The caption starts in the caption colour: active in front, inactive behind.
    EXPECT_PIXEL(shot, 255, 155, Rgb(GetSysColor(COLOR_ACTIVECAPTION)));
    EXPECT_PIXEL(shot, 105, 105, Rgb(GetSysColor(COLOR_INACTIVECAPTION)));
    // The front window's frame covers the back window's client area too.
    EXPECT_PIXEL(shot, 252, 250, Rgb(GetSysColor(COLOR_ACTIVECAPTION)));
    (void)red;

    // The icon shows in the notification area at the right of the taskbar, whole.
    int magenta = 0, left = 1024, right = 0;
    for (int y = kTaskbarTop; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            if (shot.Pixel(x, y) == 0xFF00FFu) {
                ++magenta;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_EQ(magenta, 16 * 16);
    EXPECT_EQ(right - left, 15);
    EXPECT_GT(left, 900);
}

TEST_F(Screen, TheCaptionShowsItsTitleAndWhetherItIsActiveAsItChanges) {
    Painter p;
    std::string w = p.Ask("window Caption Short 100 100 400 150 FFFFFF", "window ");
    // The caption's text: pixels of the text colour in the caption band.
    auto textPixels = [](const Screenshot& shot, COLORREF text) {
        int n = 0;
        for (int y = 104; y < 123; ++y)
            for (int x = 104; x < 400; ++x) n += shot.Pixel(x, y) == Rgb(text) ? 1 : 0;
        return n;
    };
    COLORREF inactiveText = GetSysColor(COLOR_INACTIVECAPTIONTEXT);
    COLORREF activeText = GetSysColor(COLOR_CAPTIONTEXT);
    // Shown, the window became the active one.
    Screenshot first = Screenshot::Take();
    EXPECT_PIXEL(first, 105, 105, Rgb(GetSysColor(COLOR_ACTIVECAPTION)));
    int shortTitle = textPixels(first, activeText);
    EXPECT_GT(shortTitle, 10);

    ASSERT_EQ(p.Ask("title " + w + " A_much_longer_title_than_before", "titled "), "1");
    Screenshot retitled = Screenshot::Take();
    retitled.Keep("active-caption");
    EXPECT_GT(textPixels(retitled, activeText), shortTitle * 2);

    ASSERT_EQ(p.Ask("ncactivate " + w + " 0", "ncactivated "), "1");
    Screenshot inactive = Screenshot::Take();
    EXPECT_PIXEL(inactive, 105, 105, Rgb(GetSysColor(COLOR_INACTIVECAPTION)));
    EXPECT_PIXEL(inactive, 101, 200, Rgb(GetSysColor(COLOR_INACTIVECAPTION)));  // the frame too
    EXPECT_GT(textPixels(inactive, inactiveText), shortTitle * 2);
    ASSERT_EQ(p.Ask("ncactivate " + w + " 1", "ncactivated "), "1");
    EXPECT_PIXEL(Screenshot::Take(), 105, 105, Rgb(GetSysColor(COLOR_ACTIVECAPTION)));
}

TEST_F(Screen, ATopmostWindowStaysAboveOneMadeLaterAndOneWindowIsTakenAlone) {
    Painter p;
    std::string top = p.Ask("window Top Top 100 100 200 200 0000FF", "window ");
    ASSERT_EQ(p.Ask("topmost " + top, "topmost "), "1");
    std::string later = p.Ask("window Later Later 150 150 200 200 FF0000", "window ");
    Screenshot shot = Screenshot::Take();
    EXPECT_PIXEL(shot, 250, 250, 0x0000FFu);  // where both are
    EXPECT_PIXEL(shot, 330, 330, 0xFF0000u);  // the later one alone
    // The later window alone, whole, as its own picture: its client area where the
    // topmost one hides it on the screen.
    Screenshot alone = Screenshot::Take(Handle(later));
    ASSERT_EQ(alone.Width(), 200);
    ASSERT_EQ(alone.Height(), 200);
    EXPECT_PIXEL(alone, 100, 100, 0xFF0000u);
    EXPECT_PIXEL(alone, 8, 27, 0x000000u);                             // its mark at client (4,4)
    EXPECT_PIXEL(alone, 1, 1, Rgb(GetSysColor(COLOR_ACTIVECAPTION)));  // shown last: active
}

TEST_F(Screen, TheWallpaperIsTheDesktopColourOrItsOwnPictureAsTheMachineSays) {
    EXPECT_PIXEL(Screenshot::Take(), 500, 100, kWallpaper);
    RunResult set = booted.Quellwatt({"machine", "set", "display.wallpaper", "picture"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    Screenshot picture = Screenshot::Take();
    picture.Keep("wallpaper-picture");
    // A sky, lighter towards the horizon, over a green hill.
    uint32_t high = picture.Pixel(500, 5), low = picture.Pixel(500, 300);
    EXPECT_GT(high & 0xFF, (high >> 16) & 0xFF) << ColourText(high);  // blue over red
    EXPECT_GT((low >> 16) & 0xFF, (high >> 16) & 0xFF) << ColourText(low);
    uint32_t hill = picture.Pixel(400, 700);
    EXPECT_GT((hill >> 8) & 0xFF, (hill >> 16) & 0xFF) << ColourText(hill);  // green
    EXPECT_GT((hill >> 8) & 0xFF, hill & 0xFF) << ColourText(hill);
    RunResult bad = booted.Quellwatt({"machine", "set", "display.wallpaper", "plaid"});
    EXPECT_EQ(bad.exitCode, 1) << bad.err;
    ASSERT_EQ(booted.Quellwatt({"machine", "set", "display.wallpaper", "colour"}).exitCode, 0);
    EXPECT_PIXEL(Screenshot::Take(), 500, 100, kWallpaper);
}

TEST_F(Screen, ATrayIconsTooltipShowsAboveItWhenAsked) {
    Painter p;
    HWND w = Handle(p.Ask("window Tip Tip 100 100 200 100 FFFFFF", "window "));
    ASSERT_EQ(p.Ask("tray " + std::to_string(w.value) + " 7 00FFFF Battery", "tray "), "1");
    Screenshot plain = Screenshot::Take();
    Screenshot tipped = Screenshot::Take(HWND(), w, 7);
    tipped.Keep("tray-tooltip");
    int iconLeft = 1024;
    for (int x = 0; x < 1024; ++x)
        if (plain.Pixel(x, 750) == 0x00FFFFu) iconLeft = std::min(iconLeft, x);
    ASSERT_LT(iconLeft, 1024);
    // Just above the taskbar over the icon: the tooltip's colours instead of the wallpaper.
    int y = kTaskbarTop - 5;
    EXPECT_PIXEL(plain, iconLeft + 1, y, kWallpaper);
    int below = kTaskbarTop - 2 - 1;  // its lower border
    EXPECT_PIXEL(tipped, iconLeft + 2, below, Rgb(GetSysColor(COLOR_INFOTEXT)));
    bool background = false, text = false;
    for (int x = iconLeft; x < std::min(iconLeft + 40, 1023); ++x) {
        uint32_t c = tipped.Pixel(x, kTaskbarTop - 12);
        background |= c == Rgb(GetSysColor(COLOR_INFOBK));
        text |= c != Rgb(GetSysColor(COLOR_INFOBK)) && c != Rgb(GetSysColor(COLOR_INFOTEXT)) &&
                c != kWallpaper;
    }
    EXPECT_TRUE(background);
    EXPECT_TRUE(text) << "no text drawn in the tooltip";
    // An icon that is not there shows no tip; the screen still comes.
    Screenshot none = Screenshot::Take(HWND(), w, 8);
    EXPECT_PIXEL(none, iconLeft + 1, y, kWallpaper);

    // A tip of two lines stands twice as high, each line in its own row.
    ASSERT_EQ(p.Ask("tray " + std::to_string(w.value) + " 9 FF00FF Battery|80%", "tray "), "1");
    Screenshot two = Screenshot::Take(HWND(), w, 9);
    two.Keep("tray-tooltip-two-lines");
    int second = 1024;
    for (int x = 0; x < 1024; ++x)
        if (two.Pixel(x, 750) == 0xFF00FFu) second = std::min(second, x);
    ASSERT_LT(second, 1024);
    int high = kTaskbarTop - 30;  // above a one-line tip, inside a two-line one
    EXPECT_PIXEL(tipped, iconLeft + 2, high, kWallpaper);
    EXPECT_PIXEL(two, second + 2, high, Rgb(GetSysColor(COLOR_INFOBK)));
}

TEST_F(Screen, ATrayIconsTooltipShowsWhileTheMouseRestsOverIt) {
    Painter p;
    HWND w = Handle(p.Ask("window Tip Tip 100 100 200 100 FFFFFF", "window "));
    ASSERT_EQ(p.Ask("tray " + std::to_string(w.value) + " 7 00FFFF Battery", "tray "), "1");
    Screenshot plain = Screenshot::Take();
    int iconLeft = 1024;
    for (int x = 0; x < 1024; ++x)
        if (plain.Pixel(x, 750) == 0x00FFFFu) iconLeft = std::min(iconLeft, x);
    ASSERT_LT(iconLeft, 1024);
    int border = kTaskbarTop - 2 - 1;  // the tooltip's lower border
    auto set = [&](const char* ms) {
        ASSERT_EQ(booted.Quellwatt({"machine", "set", "mouse.hover_ms", ms}).exitCode, 0);
    };
    ScriptedUser user;
    // Over the icon, but not for as long as the machine wants: no tooltip yet.
    set("600000");
    user.MoveTo(iconLeft + 8, 750);
    EXPECT_PIXEL(Screenshot::Take(), iconLeft + 2, border, kWallpaper);
    // Rested long enough, it shows; the mouse gone elsewhere, it goes.
    set("0");
    Screenshot over = Screenshot::Take();
    over.Keep("tray-tooltip-hover");
    EXPECT_PIXEL(over, iconLeft + 2, border, Rgb(GetSysColor(COLOR_INFOTEXT)));
    user.MoveTo(500, 400);
    EXPECT_PIXEL(Screenshot::Take(), iconLeft + 2, border, kWallpaper);
}

TEST_F(Screen, AWindowsRegionCutsWhatShowsOfIt) {
    Painter p;
    HWND w = Handle(p.Ask("window Round Round 100 100 200 200 FF0000", "window "));
    ASSERT_EQ(p.Ask("region " + std::to_string(w.value) + " round 0 0 200 200", "region "), "1");
    Screenshot shot = Screenshot::Take();
    shot.Keep("round-window");
    EXPECT_PIXEL(shot, 101, 101, kWallpaper);  // the corner is outside the circle
    EXPECT_PIXEL(shot, 298, 298, kWallpaper);
    EXPECT_PIXEL(shot, 200, 200, 0xFF0000u);  // the middle shows
    // Taken away again, the whole window shows.
    ASSERT_EQ(p.Ask("region " + std::to_string(w.value) + " none 0 0 0 0", "region "), "1");
    EXPECT_NE(Screenshot::Take().Pixel(101, 101), kWallpaper);
}

TEST_F(Screen, ChildrenAreClippedOutOfTheirParentsPaintingOnlyWithClipChildren) {
    struct Case {
        const char* style;
        uint32_t childSpot;  // what shows where the child is after the parent repaints alone
    };
    // WS_OVERLAPPEDWINDOW, and with WS_CLIPCHILDREN.
    for (Case c : {Case{"0x00CF0000", 0xFF0000u}, Case{"0x02CF0000", 0x0000FFu}}) {
        SCOPED_TRACE(c.style);
        Painter p;
        HWND parent = Handle(
            p.Ask(std::string("window Parent P 100 100 300 200 FF0000 ") + c.style, "window "));
        p.Ask("child " + std::to_string(parent.value) + " 50 50 60 40 0000FF", "child ");
        EXPECT_PIXEL(Screenshot::Take(), 104 + 80, 123 + 80, 0x0000FFu);
        p.Ask("repaint " + std::to_string(parent.value), "repainted");
        Screenshot shot = Screenshot::Take();
        EXPECT_PIXEL(shot, 104 + 80, 123 + 80, c.childSpot);
        EXPECT_PIXEL(shot, 104 + 20, 123 + 100, 0xFF0000u);
    }
}

TEST_F(Screen, AWindowMaximizedFillsTheWorkAreaMinimizedLeavesItAndRestoredComesBack) {
    Painter p;
    std::string w = p.Ask("window Sizes Sizes 200 150 300 200 FFFF00", "window ");
    // Maximized: the frame of 4 beyond the work area (the screen less the taskbar).
    p.Command("show " + w + " 3");
    EXPECT_EQ(p.Expect("size "),
              "2 1024 719");  // SIZE_MAXIMIZED: 738 + 8 less the frames and caption
    p.Expect("shown ");
    EXPECT_EQ(p.Ask("rect " + w, "rect "), "-4 -4 1028 742 0 1");
    Screenshot big = Screenshot::Take();
    big.Keep("maximized");
    // Its caption on top (active: it was shown, and nothing else was since).
    EXPECT_PIXEL(big, 1, 1, Rgb(GetSysColor(COLOR_ACTIVECAPTION)));
    EXPECT_PIXEL(big, 900, 700, 0xFFFF00u);
    EXPECT_NE(big.Pixel(900, 750), 0xFFFF00u);  // the taskbar stays above nothing of it

    p.Command("show " + w + " 6");
    EXPECT_EQ(p.Expect("size "), "1 152 4");  // SIZE_MINIMIZED, at the minimized size
    p.Expect("shown ");
    EXPECT_EQ(p.Ask("rect " + w, "rect "), "-32000 -32000 -31840 -31969 1 0");
    Screenshot none = Screenshot::Take();
    EXPECT_PIXEL(none, 900, 700, kWallpaper);
    // Restored from minimized, it is maximized again, as it was; then normal.
    p.Command("show " + w + " 9");
    EXPECT_EQ(p.Expect("size "), "2 1024 719");
    p.Expect("shown ");
    p.Command("show " + w + " 9");
    EXPECT_EQ(p.Expect("size "), "0 292 173");
    p.Expect("shown ");
    EXPECT_EQ(p.Ask("rect " + w, "rect "), "200 150 500 350 0 0");
    Screenshot back = Screenshot::Take();
    EXPECT_PIXEL(back, 300, 250, 0xFFFF00u);
    EXPECT_PIXEL(back, 900, 700, kWallpaper);

    // A window that answers WM_GETMINMAXINFO is maximized where it says.
    p.Ask("limit " + w + " 10 20 400 300", "limited");
    p.Command("show " + w + " 3");
    EXPECT_EQ(p.Expect("size "), "2 392 273");
    EXPECT_EQ(p.Ask("rect " + w, "rect "), "10 20 410 320 0 1");
}

TEST_F(Screen, AChildIsClippedOutOfTheSiblingsAboveItOnlyWithClipSiblings) {
    struct Case {
        const char* style;
        uint32_t overlap;  // what shows where both children are after the lower one repaints
    };
    // WS_CHILD, and with WS_CLIPSIBLINGS.
    for (Case c : {Case{"0x40000000", 0x0000FFu}, Case{"0x44000000", 0x00FF00u}}) {
        SCOPED_TRACE(c.style);
        Painter p;
        std::string parent = p.Ask("window Siblings S 100 100 300 200 FFFFFF", "window ");
        // The later child is above the first.
        std::string lower = p.Ask("child " + parent + " 20 20 60 60 0000FF " + c.style, "child ");
        p.Ask("child " + parent + " 50 50 60 60 00FF00 " + c.style, "child ");
        EXPECT_PIXEL(Screenshot::Take(), 104 + 75, 123 + 75, 0x00FF00u);
        p.Ask("repaint " + lower, "repainted");
        Screenshot shot = Screenshot::Take();
        EXPECT_PIXEL(shot, 104 + 75, 123 + 75, c.overlap);
        EXPECT_PIXEL(shot, 104 + 25, 123 + 75, 0x0000FFu);
        EXPECT_PIXEL(shot, 104 + 100, 123 + 100, 0x00FF00u);
    }
}

TEST_F(Screen, TheCommandLineWritesTheScreenOrOneWindowAsPng) {
    Painter p;
    p.Ask("window Shot Shot 50 60 220 140 00FF00", "window ");
    std::string file = booted.Machine().Dir().string() + "/window.png";
    RunResult one = booted.Quellwatt({"screenshot", "--window", "Shot.00FF00:Shot", file});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    // The PNG's header says how large the picture is: the window's size.
    std::ifstream png(file, std::ios::binary);
    std::vector<unsigned char> head(24);
    png.read(reinterpret_cast<char*>(head.data()), 24);
    ASSERT_EQ(head[1], 'P');
    auto word = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(word(16), 220);
    EXPECT_EQ(word(20), 140);

    std::string screen = booted.Machine().Dir().string() + "/screen.png";
    RunResult all = booted.Quellwatt({"screenshot", screen});
    ASSERT_EQ(all.exitCode, 0) << all.err;

    struct Refused {
        std::vector<std::string> args;
        int exit;
    };
    for (const Refused& r :
         {Refused{{"screenshot"}, 2}, Refused{{"screenshot", "--window"}, 2},
          Refused{{"screenshot", "--bogus", file}, 2}, Refused{{"screenshot", "a.png", "b.png"}, 2},
          Refused{{"screenshot", "--window", "NoSuchClass", file}, 1},
          Refused{{"screenshot", "--window", "0x7777", file}, 1},
          Refused{{"screenshot", "/no/such/folder/x.png"}, 1}}) {
        RunResult result = booted.Quellwatt(r.args);
        EXPECT_EQ(result.exitCode, r.exit) << r.args.back() << ": " << result.err;
        EXPECT_FALSE(result.err.empty());
    }
}

}  // namespace
}  // namespace qw::test
