// The common controls as a program and a person meet them: the library found by name, the
// trackbar's messages, drags, pages and keys with the codes the parent hears and its custom
// drawing stages, the status bar along its parent, image lists, and the list view in both
// modes with its states, hit tests and notifications; what each draws.
#include <commctrl.h>
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winerror.h>
#include <wingdi.h>
#include <winuser.h>

#include <string>
#include <tuple>
#include <vector>

#include "SurfaceShots.h"
#include "testsupport/Pump.h"
#include "testsupport/TestMachine.h"
#include "user/WindowSurface.h"

#ifndef MK_LBUTTON
#define MK_LBUTTON 0x0001  // the left button down, in a mouse message
#endif

namespace qw::test {
namespace {

// Parent fills these lists as messages arrive; tests clear them before the step they look at, and
// SetUp before each test.
std::vector<std::tuple<UINT, int, int>> scrolls;  // message, code, position
std::vector<std::pair<DWORD, DWORD_PTR>> stages;  // custom draw stage, item
// What Parent answers at CDDS_PREPAINT and, below, at the thumb's CDDS_ITEMPREPAINT. A test sets
// both before it causes a paint.
LRESULT prepaintAnswer = CDRF_DODEFAULT;
LRESULT thumbAnswer = CDRF_DODEFAULT;
// One WM_NOTIFY other than custom drawing. The item is -1 and the states 0 where Parent reads none
// from the notification; the defaulted comparison lets whole lists be checked with EXPECT_EQ.
struct Note {
    UINT code;
    int item;
    UINT newState, oldState;
    bool operator==(const Note&) const = default;
};
std::vector<Note> notes;

// The window procedure of the fixture's parent window. It records what the controls send and plays
// the parent's side of custom drawing; everything else goes to DefWindowProcA.
LRESULT CALLBACK Parent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_HSCROLL:
        case WM_VSCROLL:
            // The position is in the high word and signed, so it is widened through short.
            scrolls.push_back({msg, LOWORD(wParam), static_cast<short>(HIWORD(wParam))});
            return 0;
        case WM_NOTIFY: {
            auto* h = reinterpret_cast<NMHDR*>(lParam);
            if (h->code == NM_CUSTOMDRAW) {
                auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
                // Recorded before any answer, so the list holds every stage in the order the
                // control sent it.
                stages.push_back({cd->dwDrawStage, cd->dwItemSpec});
                if (cd->dwDrawStage == CDDS_PREPAINT) return prepaintAnswer;
                if (cd->dwDrawStage == CDDS_ITEMPREPAINT && cd->dwItemSpec == TBCD_THUMB) {
                    // A parent that skips the default must draw the thumb itself; the red is what
                    // the test later looks for on the surface.
                    if (thumbAnswer & CDRF_SKIPDEFAULT) {
                        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
                        FillRect(cd->hdc, &cd->rc, red);
                        DeleteObject(red);
                    }
                    return thumbAnswer;
                }
                // The tics, the channel and the stages after painting get the default, so just the
                // thumb can be replaced.
                return CDRF_DODEFAULT;
            }
            Note n{h->code, -1, 0, 0};
            if (h->code == LVN_ITEMCHANGED) {
                auto* lv = reinterpret_cast<NMLISTVIEW*>(lParam);
                // The new and old states together show what each change took away or added.
                n = Note{h->code, lv->iItem, lv->uNewState, lv->uOldState};
            } else if (h->code == NM_CLICK || h->code == NM_DBLCLK) {
                n.item = reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem;
            }
            notes.push_back(n);
            return 0;
        }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}

// Each test gets a fresh fixture, with its machine built before SetUp makes any call and a parent
// window for the controls.
class CommonControls : public ::testing::Test {
protected:
    void SetUp() override {
        scrolls.clear();
        stages.clear();
        notes.clear();
        prepaintAnswer = thumbAnswer = CDRF_DODEFAULT;
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&icc));
        WNDCLASSA wc{};
        wc.lpfnWndProc = Parent;
        wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
        wc.lpszClassName = "CommonParent";
        // The class may still be registered from an earlier test, which is as good as registering
        // it now.
        ASSERT_TRUE(RegisterClassA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
        // A popup without a frame at 0, 0: screen, window and client coordinates of the parent are
        // the same, so the tests can mix them. A child at 10, 10 just needs 10 added.
        parent = CreateWindowExA(0, "CommonParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                 HWND(), HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(parent);
    }
    // The rectangle gives edges, not a size: {10, 10, 210, 40} makes a child of 200 by 30. A
    // failure is noted with EXPECT_TRUE, since ASSERT_TRUE cannot be used in a function that
    // returns a value.
    HWND Make(const char* cls, DWORD style, int id, RECT r, DWORD ex = 0) {
        HWND c = CreateWindowExA(ex, cls, "", WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, parent, HMENU(id), HINSTANCE(),
                                 nullptr);
        EXPECT_TRUE(c) << cls;
        return c;
    }
    // Reads the parent's surface, where the children's drawing shows too, so the coordinates are
    // the parent's. A failed read fails the test and gives 0xFFFFFFFF.
    uint32_t PixelAt(int x, int y) {
        uint32_t p = 0xFFFFFFFF;
        EXPECT_TRUE(user::ReadSurfacePixel(parent, x, y, &p)) << x << "," << y;
        return p;
    }
    // The right and bottom edges are not counted, as in any RECT. Tests compare the number with a
    // loose bound where the exact shape of a text or an icon does not matter.
    int Count(const RECT& r, uint32_t pixel) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += PixelAt(x, y) == pixel;
        return n;
    }
    TestMachine machine;
    HWND parent;
};

TEST_F(CommonControls, TheLibraryIsFoundByName) {
    HMODULE lib = LoadLibraryA("comctl32.dll");
    ASSERT_TRUE(lib);
    EXPECT_TRUE(GetProcAddress(lib, "InitCommonControlsEx"));
    EXPECT_TRUE(GetProcAddress(lib, "ImageList_Create"));
    EXPECT_TRUE(GetProcAddress(lib, MAKEINTRESOURCEA(17)));  // InitCommonControls
    // The first field is the structure's size; 3 does not match it, so the call must refuse and
    // set the last error.
    INITCOMMONCONTROLSEX wrong{3, ICC_BAR_CLASSES};
    EXPECT_FALSE(InitCommonControlsEx(&wrong));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The cases form one sequence: each message meets the state the ones before it left, so their
// order matters.
TEST_F(CommonControls, TrackbarKeepsItsRangeAndPosition) {
    HWND tb = Make(TRACKBAR_CLASSA, TBS_AUTOTICKS, 4117, {10, 10, 210, 40});
    struct Case {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;
    };
    for (Case c : {
             Case{TBM_GETRANGEMIN, 0, 0, 0},
             Case{TBM_GETRANGEMAX, 0, 0, 100},
             Case{TBM_GETPAGESIZE, 0, 0, 20},
             Case{TBM_GETLINESIZE, 0, 0, 1},
             Case{TBM_SETRANGE, TRUE, MAKELONG(1, 8), 0},
             Case{TBM_GETPOS, 0, 0, 1},  // the position follows the range
             Case{TBM_SETPOS, TRUE, 12, 0},
             Case{TBM_GETPOS, 0, 0, 8},
             Case{TBM_SETPOS, FALSE, 3, 0},
             Case{TBM_GETPOS, 0, 0, 3},
             Case{TBM_SETRANGEMIN, TRUE, 4, 0},
             Case{TBM_GETPOS, 0, 0, 4},
             Case{TBM_SETRANGEMAX, TRUE, 6, 0},
             Case{TBM_GETRANGEMAX, 0, 0, 6},
             Case{TBM_SETPAGESIZE, 0, 2, 1},  // a fifth of the range until set
             Case{TBM_SETLINESIZE, 0, 1, 1},
             Case{TBM_SETTICFREQ, 1, 0, 0},
         })
        EXPECT_EQ(SendMessageA(tb, c.msg, c.wParam, c.lParam), c.answer) << std::hex << c.msg;
    // Every change above came by message, through paths that never call Tell.
    EXPECT_TRUE(scrolls.empty());  // a program's changes are not told
    // The thumb lies over the channel, at the position's share of it.
    RECT channel{}, thumb{};
    SendMessageA(tb, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    std::vector<int> centres;
    // With the range now 4 to 6 these are the first, middle and last positions. The channel runs
    // from 8 to 192, so the thumb's middles are 8, 8 + 183 / 2 = 99 and 191.
    for (int pos : {4, 5, 6}) {
        SendMessageA(tb, TBM_SETPOS, TRUE, pos);
        SendMessageA(tb, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        EXPECT_LE(thumb.top, channel.top);
        EXPECT_GE(thumb.bottom, channel.bottom);
        centres.push_back((thumb.left + thumb.right) / 2);
    }
    EXPECT_EQ(centres.front(), channel.left);
    // The right edge lies outside the channel, so max stands on the pixel before it.
    EXPECT_EQ(centres.back(), channel.right - 1);
    EXPECT_EQ(centres[1], (channel.left + channel.right - 1) / 2);

    // Without redraw the screen keeps the old thumb until the window is painted again.
    Pump();
    SendMessageA(tb, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    // A pixel inside the thumb at position 6, moved by the 10, 10 at which the trackbar lies in
    // its parent.
    int x = 10 + (thumb.left + thumb.right) / 2, y = 10 + thumb.top + 5;
    uint32_t withThumb = PixelAt(x, y);
    // Changes the position alone; no part of the window becomes invalid, so the pump has nothing
    // to repaint.
    SendMessageA(tb, TBM_SETPOS, FALSE, 4);
    Pump();
    EXPECT_EQ(PixelAt(x, y), withThumb);
    // The position is already 4, and setting it again would return before the redraw. Going by way
    // of 5 makes both calls real changes.
    SendMessageA(tb, TBM_SETPOS, TRUE, 5);
    SendMessageA(tb, TBM_SETPOS, TRUE, 4);
    Pump();
    EXPECT_NE(PixelAt(x, y), withThumb);
    KeepSurface(parent, "comctl-trackbar");
}

TEST_F(CommonControls, TrackbarTellsWhatTheMouseAndKeysDo) {
    HWND tb = Make(TRACKBAR_CLASSA, 0, 5, {10, 10, 210, 40});
    // The range of 0 to 10 also sets the page to a fifth of it, 2, which the page steps below
    // count on.
    SendMessageA(tb, TBM_SETRANGE, FALSE, MAKELONG(0, 10));
    RECT thumb{}, channel{};
    SendMessageA(tb, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    SendMessageA(tb, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    int grabX = (thumb.left + thumb.right) / 2, grabY = (thumb.top + thumb.bottom) / 2;
    // Pixels per position, rounded down: (192 - 1 - 8) / 10 = 18.
    int step = (channel.right - 1 - channel.left) / 10;
    using S = std::tuple<UINT, int, int>;
    // One message, the codes the parent must hear for it and the position afterwards. An empty
    // list means that nothing may be told.
    struct Step {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        std::vector<S> told;
        int pos;
    };
    // The steps follow on from each other. The press takes the thumb by its middle at 8; 54 pixels
    // on is position 3, and one pixel more is still 3, so nothing is told. At 500 the position
    // stops at 10. The click then pages to 8, and the keys go to 9, 0, 2 and 10.
    for (const Step& s : {
             Step{WM_LBUTTONDOWN, MK_LBUTTON, At(grabX, grabY), {}, 0},
             Step{WM_MOUSEMOVE,
                  MK_LBUTTON,
                  At(grabX + 3 * step, grabY),
                  {S{WM_HSCROLL, TB_THUMBTRACK, 3}},
                  3},
             Step{WM_MOUSEMOVE, MK_LBUTTON, At(grabX + 3 * step + 1, grabY), {}, 3},
             Step{WM_MOUSEMOVE, MK_LBUTTON, At(500, grabY), {S{WM_HSCROLL, TB_THUMBTRACK, 10}}, 10},
             Step{WM_LBUTTONUP,
                  0,
                  At(500, grabY),
                  {S{WM_HSCROLL, TB_THUMBPOSITION, 10}, S{WM_HSCROLL, TB_ENDTRACK, 0}},
                  10},
             // A click on the channel to the left of the thumb: a page towards it.
             Step{WM_LBUTTONDOWN,
                  MK_LBUTTON,
                  At(channel.left + 2, grabY),
                  {S{WM_HSCROLL, TB_PAGEUP, 0}},
                  8},
             Step{WM_LBUTTONUP, 0, At(channel.left + 2, grabY), {S{WM_HSCROLL, TB_ENDTRACK, 0}}, 8},
             Step{WM_KEYDOWN, VK_RIGHT, 0, {S{WM_HSCROLL, TB_LINEDOWN, 0}}, 9},
             Step{WM_KEYUP, VK_RIGHT, 0, {S{WM_HSCROLL, TB_ENDTRACK, 0}}, 9},
             Step{WM_KEYDOWN, VK_HOME, 0, {S{WM_HSCROLL, TB_TOP, 0}}, 0},
             Step{WM_KEYDOWN, VK_NEXT, 0, {S{WM_HSCROLL, TB_PAGEDOWN, 0}}, 2},
             Step{WM_KEYDOWN, VK_END, 0, {S{WM_HSCROLL, TB_BOTTOM, 0}}, 10},
         }) {
        // Cleared at each step, so a code left over from one cannot pass for the next one's.
        scrolls.clear();
        SendMessageA(tb, s.msg, s.wParam, s.lParam);
        EXPECT_EQ(scrolls, s.told) << std::hex << s.msg << " " << s.wParam;
        // Page, line and end codes carry position 0 in the message, so the real one is asked from
        // the trackbar.
        EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), s.pos) << std::hex << s.msg;
        // The mouse is the trackbar's from a press to its release.
        if (s.msg == WM_LBUTTONDOWN) {
            EXPECT_EQ(GetCapture(), tb);
        } else if (s.msg == WM_LBUTTONUP) {
            EXPECT_FALSE(GetCapture());
        }
    }
    // A vertical one speaks WM_VSCROLL.
    HWND vert = Make(TRACKBAR_CLASSA, TBS_VERT, 6, {300, 10, 330, 200});
    scrolls.clear();
    // Down adds a line in a vertical trackbar as right does in a horizontal one; just the message
    // differs.
    SendMessageA(vert, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(scrolls, (std::vector<S>{S{WM_VSCROLL, TB_LINEDOWN, 0}}));
}

TEST_F(CommonControls, TrackbarLetsItsParentDrawTheThumb) {
    HWND tb = Make(TRACKBAR_CLASSA, TBS_AUTOTICKS, 7, {10, 10, 210, 40});
    SendMessageA(tb, TBM_SETRANGE, FALSE, MAKELONG(0, 4));
    SendMessageA(tb, TBM_SETPOS, TRUE, 2);
    Pump();
    using St = std::pair<DWORD, DWORD_PTR>;
    struct Case {
        LRESULT pre, thumb;
        std::vector<St> stages;
    };
    // With a default answer the parent hears of CDDS_PREPAINT alone. Asking for item and postpaint
    // stages brings one for each part in drawing order; just the thumb gets an item postpaint
    // stage, since only its answer asks for one.
    for (const Case& c : {
             Case{CDRF_DODEFAULT, CDRF_DODEFAULT, {St{CDDS_PREPAINT, 0}}},
             Case{CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT,
                  CDRF_SKIPDEFAULT | CDRF_NOTIFYPOSTPAINT,
                  {St{CDDS_PREPAINT, 0}, St{CDDS_ITEMPREPAINT, TBCD_TICS},
                   St{CDDS_ITEMPREPAINT, TBCD_CHANNEL}, St{CDDS_ITEMPREPAINT, TBCD_THUMB},
                   St{CDDS_ITEMPOSTPAINT, TBCD_THUMB}, St{CDDS_POSTPAINT, 0}}},
         }) {
        prepaintAnswer = c.pre;
        thumbAnswer = c.thumb;
        // Paints from before this case must not count; the invalid rectangle and the pump then
        // bring the one that does.
        stages.clear();
        InvalidateRect(tb, nullptr, TRUE);
        Pump();
        EXPECT_EQ(stages, c.stages);
    }
    // The parent's red thumb in place of the control's.
    RECT thumb{};
    SendMessageA(tb, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    // Four pixels below the thumb's top, at its middle: the last case skipped the default, so the
    // parent's fill must still show there.
    EXPECT_EQ(PixelAt(10 + (thumb.left + thumb.right) / 2, 10 + thumb.top + 4),
              Pixel(RGB(255, 0, 0)));
}

TEST_F(CommonControls, StatusBarLiesAlongItsParentWithItsPartsAndGrip) {
    // The size and place given here do not matter: the bar takes its parent's full width and its
    // own height at the bottom edge.
    HWND sb = Make(STATUSCLASSNAMEA, CCS_BOTTOM | SBARS_SIZEGRIP, 8, {0, 0, 10, 10});
    RECT w;
    GetWindowRect(sb, &w);
    int h = w.bottom - w.top;
    EXPECT_EQ(w.left, 0);
    EXPECT_EQ(w.right, 400);
    EXPECT_EQ(w.bottom, 300);
    // The height is the bar's own choice, so it is held to a plausible span and not to one number.
    EXPECT_GT(h, 15);
    EXPECT_LT(h, 30);
    // The parent grows and tells the bar.
    SetWindowPos(parent, HWND(), 0, 0, 420, 320, SWP_NOMOVE | SWP_NOZORDER);
    // Parent does not pass its own WM_SIZE on to the bar, so the test sends it, as a program's
    // window procedure would.
    SendMessageA(sb, WM_SIZE, 0, MAKELPARAM(420, 320));
    GetWindowRect(sb, &w);
    EXPECT_EQ(std::make_pair(w.right, w.bottom), std::make_pair(LONG{420}, LONG{320}));

    // Right edges of the three parts, in the bar's coordinates; -1 lets the last part run to the
    // bar's end.
    int rights[] = {120, 250, -1};
    EXPECT_TRUE(SendMessageA(sb, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rights)));
    int back[4] = {};
    // Room for four parts is offered, and the answer is the three there are.
    EXPECT_EQ(SendMessageA(sb, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(back)), 3);
    EXPECT_EQ(back[1], 250);
    EXPECT_EQ(back[2], -1);
    // The machine's ANSI code page is 1251: "Профиль" in its bytes.
    EXPECT_TRUE(SendMessageA(sb, SB_SETTEXTA, 0 | SBT_NOBORDERS,
                             reinterpret_cast<LPARAM>("\xCF\xF0\xEE\xF4\xE8\xEB\xFC: Portable")));
    EXPECT_TRUE(SendMessageA(sb, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("Battery 80%")));
    // Three parts are numbered 0 to 2, so a text for part 3 is refused.
    EXPECT_FALSE(SendMessageA(sb, SB_SETTEXTA, 3, reinterpret_cast<LPARAM>("none")));
    char text[64] = {};
    LRESULT got = SendMessageA(sb, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Battery 80%");
    // The low word is the text's length, 11 characters here, and the high word its drawing type, 0
    // for the usual sunken border.
    EXPECT_EQ(LOWORD(got), 11);
    EXPECT_EQ(HIWORD(got), 0);
    got = SendMessageA(sb, SB_GETTEXTLENGTHA, 0, 0);
    // The type set together with part 0's text comes back in the high word.
    EXPECT_EQ(HIWORD(got), SBT_NOBORDERS);
    RECT part{};
    EXPECT_TRUE(SendMessageA(sb, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&part)));
    // The part before ends at 250, and a gap of 2 lies between them.
    EXPECT_EQ(part.left, 252);
    EXPECT_EQ(part.right, 420 - 16);  // the grip's square stays free

    Pump();
    KeepSurface(parent, "comctl-statusbar");
    // The bar's top row in the parent after it grew to 320 high.
    int top = 320 - h;
    // Part 1 is sunken: its shadow line at the top; part 0 has no border.
    uint32_t shadow = Pixel(GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(PixelAt(200, top + 2), shadow);
    EXPECT_EQ(PixelAt(60, top + 2), Pixel(GetSysColor(COLOR_3DFACE)));
    // Text in both.
    EXPECT_GT(Count(RECT{0, top, 120, 320}, 0x000000), 20);
    EXPECT_GT(Count(RECT{122, top, 250, 320}, 0x000000), 20);
    // The grip in the bottom right corner.
    EXPECT_GT(Count(RECT{404, 304, 420, 320}, Pixel(GetSysColor(COLOR_3DFACE))), 0);
    // The square has 16 * 16 = 256 pixels. Some show the face colour, and more than 12 must differ
    // from it: the grip's own drawing.
    EXPECT_GT(16 * 16 - Count(RECT{404, 304, 420, 320}, Pixel(GetSysColor(COLOR_3DFACE))), 12);
}

// Without an instance, LoadIconA gives the system's stock icons, so the tests need no resources of
// their own.
HICON Icon(LPCSTR id) {
    return LoadIconA(HINSTANCE(), id);
}

TEST_F(CommonControls, ImageListsKeepTheirOwnIcons) {
    HIMAGELIST list = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 2, 2);
    ASSERT_TRUE(list);
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    // Adding answers the new image's index, counted from 0; replacing answers the index it
    // replaced.
    EXPECT_EQ(ImageList_AddIcon(list, Icon(IDI_WARNING)), 0);
    EXPECT_EQ(ImageList_AddIcon(list, Icon(IDI_INFORMATION)), 1);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 0, Icon(IDI_ERROR)), 0);
    // Neither an index past the end nor an empty icon may add an image, which the count of 2
    // afterwards confirms.
    EXPECT_EQ(ImageList_ReplaceIcon(list, 5, Icon(IDI_ERROR)), -1);
    EXPECT_EQ(ImageList_AddIcon(list, HICON()), -1);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(std::make_pair(cx, cy), std::make_pair(32, 32));
    HDC dc = GetDC(parent);
    // A known background, so that each pixel of another colour below comes from an image.
    FillRect(dc, new RECT{0, 0, 100, 50}, GetSysColorBrush(COLOR_3DFACE));
    EXPECT_TRUE(ImageList_Draw(list, 1, dc, 10, 10, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Draw(list, 2, dc, 50, 10, ILD_NORMAL));
    ReleaseDC(parent, dc);
    // Of the 1024 pixels more than 100 must have changed. The exact number depends on the icon's
    // shape.
    EXPECT_GT(32 * 32 - Count(RECT{10, 10, 42, 42}, Pixel(GetSysColor(COLOR_3DFACE))), 100);
    // The refused draw of image 2 must leave its whole square untouched.
    EXPECT_EQ(Count(RECT{50, 10, 82, 42}, Pixel(GetSysColor(COLOR_3DFACE))), 32 * 32);
    EXPECT_TRUE(ImageList_Destroy(list));
    EXPECT_FALSE(ImageList_Destroy(nullptr));
}

// Inserts an item with text, image and parameter and returns the control's answer, the index the
// item really got. The cast is needed because LVITEMA has one non-const pointer for both setting
// and getting text.
LRESULT Insert(HWND lv, int at, const char* text, int image, LPARAM param = 0) {
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = at;
    item.pszText = const_cast<char*>(text);
    item.iImage = image;
    item.lParam = param;
    return SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// The item goes in wParam and the column in iSubItem. The buffer starts zeroed, so a message that
// writes nothing reads as an empty text.
std::string TextOf(HWND lv, int i, int sub) {
    char buf[64] = {};
    LVITEMA item{};
    item.iSubItem = sub;
    item.pszText = buf;
    item.cchTextMax = sizeof buf;
    SendMessageA(lv, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
    return buf;
}

TEST_F(CommonControls, ReportViewHoldsColumnsAndTexts) {
    HWND lv = Make(WC_LISTVIEWA, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 9,
                   {10, 10, 310, 160}, WS_EX_CLIENTEDGE);
    HIMAGELIST small = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
    ImageList_AddIcon(small, Icon(IDI_WARNING));
    ImageList_AddIcon(small, Icon(IDI_INFORMATION));
    // The answer is the image list set before; there was none.
    EXPECT_EQ(SendMessageA(lv, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small)), 0);
    for (auto [i, name, width] : {std::tuple{0, "Name", 140}, std::tuple{1, "Value", 100}}) {
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = const_cast<char*>(name);
        col.cx = width;
        // The answer is the new column's index.
        EXPECT_EQ(SendMessageA(lv, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&col)), i);
    }
    EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 1, 0), 100);
    EXPECT_EQ(Insert(lv, 0, "Brightness", 0), 0);
    EXPECT_EQ(Insert(lv, 5, "Cooling", 1), 1);  // past the end: at the end
    // Inserting at 0 pushes the others down: the rows are now Processor, Brightness and Cooling,
    // and the texts below are read in that order.
    EXPECT_EQ(Insert(lv, 0, "Processor", 1), 0);
    EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 3);
    LVITEMA sub{};
    sub.iSubItem = 1;
    sub.pszText = const_cast<char*>("Fixed");
    EXPECT_TRUE(SendMessageA(lv, LVM_SETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&sub)));
    EXPECT_EQ(TextOf(lv, 0, 0), "Processor");
    EXPECT_EQ(TextOf(lv, 1, 0), "Brightness");
    EXPECT_EQ(TextOf(lv, 1, 1), "Fixed");
    // A column that was never given a text reads as empty.
    EXPECT_EQ(TextOf(lv, 2, 1), "");
    // There are just three rows, so row 7 is refused.
    EXPECT_FALSE(SendMessageA(lv, LVM_SETITEMTEXTA, 7, reinterpret_cast<LPARAM>(&sub)));
    LVITEMA sel{};
    // The mask names the bits to change and the state their new values; other bits of the item
    // keep theirs.
    sel.state = sel.stateMask = LVIS_SELECTED;
    SendMessageA(lv, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&sel));
    Pump();
    KeepSurface(parent, "comctl-listview-report");
    // The second row, selected while the view has no focus, in the face colour; its small icon.
    RECT row{};
    // The left field carries the wanted part of the item into LVM_GETITEMRECT, which then
    // overwrites it with the rectangle.
    row.left = LVIR_LABEL;
    SendMessageA(lv, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    POINT o{0, 0};
    // The item's rectangle is in the list's client coordinates, the pixels in the parent's.
    // Mapping the client origin takes in the sunken edge as well as the list's place.
    MapWindowPoints(lv, parent, &o, 1);
    EXPECT_GT(Count(RECT{o.x + row.left, o.y + row.top, o.x + row.right, o.y + row.bottom},
                    Pixel(GetSysColor(COLOR_3DFACE))),
              100);
    RECT icon{};
    icon.left = LVIR_ICON;
    SendMessageA(lv, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&icon));
    // The area less the pixels in the window colour is what the icon covers; the exact number
    // depends on its shape.
    int iconArea = (icon.right - icon.left) * (icon.bottom - icon.top);
    EXPECT_GT(
        iconArea - Count(RECT{o.x + icon.left, o.y + icon.top, o.x + icon.right, o.y + icon.bottom},
                         Pixel(GetSysColor(COLOR_WINDOW))),
        60);
    notes.clear();
    EXPECT_TRUE(SendMessageA(lv, LVM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 0);
    // Asserted, because front() of an empty vector is undefined.
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.front().code, static_cast<UINT>(LVN_DELETEALLITEMS));
}

TEST_F(CommonControls, IconViewPlacesHitsAndTellsTheStates) {
    HWND lv = Make(WC_LISTVIEWA, LVS_ICON | LVS_SINGLESEL, 10, {10, 10, 310, 210});
    HIMAGELIST normal = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 2, 0);
    ImageList_AddIcon(normal, Icon(IDI_WARNING));
    ImageList_AddIcon(normal, Icon(IDI_INFORMATION));
    SendMessageA(lv, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(normal));
    LRESULT old = SendMessageA(lv, LVM_SETICONSPACING, 0, MAKELPARAM(40, 40));
    // The answer is the spacing before the change, width 75 in the low word and height 70 in the
    // high one.
    EXPECT_EQ(old, MAKELONG(75, 70));
    for (int i = 0; i < 3; ++i)
        Insert(lv, i, i == 0 ? "Mains" : i == 1 ? "Alarm" : "Idle", i % 2, 100 + i);
    // Places set by hand, so that the points and rectangles below do not hang on automatic
    // arrangement.
    EXPECT_TRUE(SendMessageA(lv, LVM_SETITEMPOSITION, 0, MAKELPARAM(0, 0)));
    EXPECT_TRUE(SendMessageA(lv, LVM_SETITEMPOSITION, 1, MAKELPARAM(120, 10)));
    EXPECT_TRUE(SendMessageA(lv, LVM_SETITEMPOSITION, 2, MAKELPARAM(200, 100)));
    POINT p{};
    SendMessageA(lv, LVM_GETITEMPOSITION, 1, reinterpret_cast<LPARAM>(&p));
    EXPECT_EQ(std::make_pair(p.x, p.y), std::make_pair(LONG{120}, LONG{10}));
    RECT icon{};
    icon.left = LVIR_ICON;
    SendMessageA(lv, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&icon));
    EXPECT_EQ(icon.right - icon.left, 32);
    // The item stands at 120, and (40 - 32) / 2 = 4 pixels remain on each side of its icon.
    EXPECT_EQ(icon.left, 124);  // centred in the 40 of the spacing

    struct Hit {
        POINT at;
        int item;
        UINT flags;
    };
    // Item 1's icon begins at 124, so 140, 20 is on it; item 2 stands at 200, 100, and 140 is
    // below its 32 pixel icon, on the label. The last point is clear of all three items.
    for (Hit h : {Hit{{140, 20}, 1, LVHT_ONITEMICON}, Hit{{20, 10}, 0, LVHT_ONITEMICON},
                  Hit{{215, 140}, 2, LVHT_ONITEMLABEL}, Hit{{100, 150}, -1, LVHT_NOWHERE}}) {
        LVHITTESTINFO info{};
        info.pt = h.at;
        EXPECT_EQ(SendMessageA(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), h.item)
            << h.at.x << "," << h.at.y;
        // The item comes back twice, as the answer and in the structure, and both must agree.
        EXPECT_EQ(info.iItem, h.item);
        EXPECT_EQ(info.flags, h.flags) << h.at.x << "," << h.at.y;
    }

    notes.clear();
    // States set by the program: told as LVN_ITEMCHANGED; one selected in a single view.
    auto set = [&](int i, UINT state, UINT mask) {
        LVITEMA s{};
        s.state = state;
        s.stateMask = mask;
        return SendMessageA(lv, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&s));
    };
    const UINT changed = LVN_ITEMCHANGED;
    set(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    set(2, LVIS_SELECTED, LVIS_SELECTED);
    set(2, LVIS_SELECTED, LVIS_SELECTED);  // no change: nothing told
    // Selecting item 2 in a single selection view first takes the selection from item 0, which
    // keeps its focus. That change is told as a note of its own, before item 2's. The repeated
    // call adds no fourth one.
    EXPECT_EQ(notes, (std::vector<Note>{{changed, 0, LVIS_SELECTED | LVIS_FOCUSED, 0},
                                        {changed, 0, LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED},
                                        {changed, 2, LVIS_SELECTED, 0}}));
    // Both states are asked for, but the focus stayed on item 0.
    EXPECT_EQ(SendMessageA(lv, LVM_GETITEMSTATE, 2, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED);
    // The search begins after the given item and -1 begins it at the top. So asking from 0 for the
    // focused item finds none, although item 0 has the focus.
    struct Next {
        int from;
        UINT flags;
        int answer;
    };
    for (Next n : {Next{-1, LVNI_SELECTED, 2}, Next{-1, LVNI_FOCUSED, 0}, Next{0, LVNI_FOCUSED, -1},
                   Next{-1, LVNI_ALL, 0}, Next{1, LVNI_ALL, 2}, Next{2, LVNI_SELECTED, -1}})
        EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(n.from), n.flags), n.answer)
            << n.from << " " << n.flags;

    // A person clicks the second icon, then double clicks it.
    notes.clear();
    SendMessageA(lv, WM_LBUTTONDOWN, MK_LBUTTON, At(140, 20));
    SendMessageA(lv, WM_LBUTTONUP, 0, At(140, 20));
    // The order is checked too: the view gets the focus, item 2 loses its selection, item 0 its
    // focus, item 1 gains both in a single change, and the click is told last.
    EXPECT_EQ(notes, (std::vector<Note>{{static_cast<UINT>(NM_SETFOCUS), -1, 0, 0},
                                        {changed, 2, 0, LVIS_SELECTED},
                                        {changed, 0, 0, LVIS_FOCUSED},
                                        {changed, 1, LVIS_SELECTED | LVIS_FOCUSED, 0},
                                        {static_cast<UINT>(NM_CLICK), 1, 0, 0}}));
    notes.clear();
    SendMessageA(lv, WM_LBUTTONDBLCLK, MK_LBUTTON, At(140, 20));
    SendMessageA(lv, WM_LBUTTONUP, 0, At(140, 20));
    // The item is already selected and focused, so no state changes, and the release after a
    // double click does not tell a second NM_CLICK.
    EXPECT_EQ(notes, (std::vector<Note>{{static_cast<UINT>(NM_DBLCLK), 1, 0, 0}}));
    Pump();
    KeepSurface(parent, "comctl-listview-icons");
    // The selected label in the highlight colour; the icon drawn at its place.
    EXPECT_GT(
        Count(RECT{10 + 120, 10 + 46, 10 + 160, 10 + 60}, Pixel(GetSysColor(COLOR_HIGHLIGHT))), 30);
    // Item 1's icon square, with the list's place of 10, 10 added. More than 100 of its 1024
    // pixels must differ from the window colour.
    EXPECT_LT(Count(RECT{10 + 124, 10 + 12, 10 + 156, 10 + 44}, Pixel(GetSysColor(COLOR_WINDOW))),
              32 * 32 - 100);
}

// The grip follows the machine's visual style: the style's dots, else the classic lines.
TEST(StatusBarGrip, ThemedAndClassic) {
    // Each pass builds its own machine, because the style is part of the settings the machine is
    // given when it is made.
    for (bool themed : {true, false}) {
        TestMachine machine(themed ? "" : "display.visual_style = classic");
        InitCommonControls();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
        wc.lpszClassName = "GripParent";
        ASSERT_TRUE(RegisterClassA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
        HWND parent = CreateWindowExA(0, "GripParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                                      HWND(), HMENU(), HINSTANCE(), nullptr);
        // Made with no size at all: the bar finds its width and place from the parent.
        HWND sb =
            CreateWindowExA(0, STATUSCLASSNAMEA, "Ready", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0,
                            0, 0, 0, parent, HMENU(1), HINSTANCE(), nullptr);
        ASSERT_TRUE(sb);
        Pump();
        KeepSurface(parent, themed ? "comctl-grip-themed" : "comctl-grip-classic");
        int dots = 0, shadow = 0;
        // The bottom right 16 by 16 pixels of the 200 by 100 parent, where the grip lies. One pass
        // over them counts both looks' colours.
        for (int y = 84; y < 100; ++y)
            for (int x = 184; x < 200; ++x) {
                uint32_t p = 0;
                ASSERT_TRUE(user::ReadSurfacePixel(parent, x, y, &p));
                dots += p == Pixel(RGB(184, 180, 163));
                shadow += p == Pixel(GetSysColor(COLOR_3DSHADOW));
            }
        if (themed) {
            EXPECT_EQ(dots, 6 * 4);  // six dots of 2 x 2
        } else {
            // None of the style's dots may show in the classic look, so a grip that ignores the
            // setting fails here.
            EXPECT_EQ(dots, 0);
            EXPECT_GT(shadow, 20);
        }
        // Takes the bar with it, while the machine of this pass still exists.
        DestroyWindow(parent);
    }
}

}  // namespace
}  // namespace qw::test
