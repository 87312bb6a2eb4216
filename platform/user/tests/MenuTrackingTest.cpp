// TrackPopupMenu as its owner and its user see it: the messages the owner gets, in
// order; owner-drawn items measured and drawn by the owner into the menu window's
// surface; keys and mouse messages taken from the thread's queue; where the menu window
// goes on the screen; the ends of the menu (a choice, Escape, Alt, a click outside, the
// owner losing the activation) and what the call answers.
//
// The input is posted before the call (keys reach the menu whatever window they are
// posted to) or, where the menu must be painted first, by the owner once it drew the
// last item. Mouse messages go to the owner, a window at the screen's origin, so their
// client coordinates are screen coordinates.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <winerror.h>
#include <wingdi.h>
#include <winuser.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gdi/Png.h"
#include "testsupport/MessageRecorder.h"
#include "testsupport/Pump.h"
#include "testsupport/TestMachine.h"
#include "user/WindowSurface.h"

namespace qw::test {
namespace {

constexpr WPARAM kDown = 0x28, kUp = 0x26, kLeft = 0x25, kRight = 0x27, kReturn = 0x0D,
                 kEscape = 0x1B, kAlt = 0x12;
constexpr COLORREF kStrip = RGB(181, 181, 181), kSelected = RGB(255, 193, 79),
                   kPlain = RGB(20, 90, 160);
constexpr int kItemWidth = 150, kItemHeight = 21, kSeparatorHeight = 4, kBorder = 3;

// A message to post.
struct Step {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// What the owner does; a test sets what it needs.
struct Owner {
    MessageRecorder recorder;
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    size_t fullyDrawnAt = 0;       // the number of ODA_DRAWENTIRE calls that make one menu
    std::vector<Step> afterPaint;  // posted once the menu is painted whole
    std::function<void()> onUser;  // at a posted WM_USER
    std::function<void(UINT, WPARAM)> onSend;  // at every message
} owner;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    owner.recorder.Record(hwnd, msg, wParam, lParam);
    if (owner.onSend) owner.onSend(msg, wParam);
    switch (msg) {
        case WM_MEASUREITEM: {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            owner.measured.push_back(*mis);
            mis->itemWidth = kItemWidth;
            mis->itemHeight = mis->itemData == 0 ? kSeparatorHeight : kItemHeight;
            return TRUE;
        }
        case WM_DRAWITEM: {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            owner.drawn.push_back(*dis);
            RECT r = dis->rcItem;
            HBRUSH back = CreateSolidBrush((dis->itemState & ODS_SELECTED) ? kSelected : kPlain);
            FillRect(dis->hDC, &r, back);
            DeleteObject(back);
            RECT strip{r.left, r.top, r.left + 25, r.bottom};
            HBRUSH stripBrush = CreateSolidBrush(kStrip);
            FillRect(dis->hDC, &strip, stripBrush);
            DeleteObject(stripBrush);
            size_t entire = 0;
            for (const DRAWITEMSTRUCT& d : owner.drawn) entire += d.itemAction == ODA_DRAWENTIRE;
            if (dis->itemAction == ODA_DRAWENTIRE && entire == owner.fullyDrawnAt)
                for (const Step& m : owner.afterPaint)
                    PostMessageA(hwnd, m.message, m.wParam, m.lParam);
            return TRUE;
        }
        case WM_USER:
            if (owner.onUser) owner.onUser();
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

HWND MenuWindow() {
    return FindWindowA("#32768", nullptr);
}

class MenuTracking : public ::testing::Test {
protected:
    void SetUp() override {
        owner.recorder.Clear();
        owner.recorder.Only({});
        owner.measured.clear();
        owner.drawn.clear();
        owner.afterPaint.clear();
        owner.onUser = nullptr;
        owner.onSend = nullptr;
        owner.fullyDrawnAt = 0;
        WNDCLASSA wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = "MenuOwner";
        RegisterClassA(&wc);
        hwnd = CreateWindowExA(0, "MenuOwner", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                               HWND(), HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(hwnd);
    }
    void TearDown() override {
        DestroyMenu(text);
        DestroyWindow(hwnd);
    }
    void Post(UINT msg, WPARAM wParam, LPARAM lParam = 0) {
        ASSERT_TRUE(PostMessageA(hwnd, msg, wParam, lParam));
    }
    void Keys(const std::vector<WPARAM>& keys) {
        for (WPARAM k : keys) {
            if (k < 0x100)
                Post(WM_KEYDOWN, k);
            else
                Post(WM_CHAR, k - 0x100);
        }
    }
    // A menu of text items:
    //   &Open<tab>Ctrl+O 1 | separator | &Save 2 | Sub&menu > (&Alpha 10, &Beta 11, &Вкл. 12) |
    //   &Disabled 4 (grayed) | E&xit 3
    void MakeTextMenu() {
        text = CreatePopupMenu();
        HMENU sub = CreatePopupMenu();
        AppendMenuA(sub, MF_STRING, 10, "&Alpha");
        AppendMenuA(sub, MF_STRING, 11, "&Beta");
        AppendMenuA(sub, MF_STRING, 12, "&\xC2\xEA\xEB.");  // "&Вкл." in code page 1251
        AppendMenuA(text, MF_STRING, 1, "&Open\tCtrl+O");
        AppendMenuA(text, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(text, MF_STRING | MF_CHECKED, 2, "&Save");
        AppendMenuA(text, MF_POPUP, static_cast<UINT_PTR>(static_cast<uint32_t>(sub)), "Sub&menu");
        AppendMenuA(text, MF_STRING | MF_GRAYED, 4, "&Disabled");
        AppendMenuA(text, MF_STRING, 3, "E&xit");
        submenu = sub;
    }
    // Owner-drawn: 201 (data 1), an inert separator (data 0), 202 checked (data 2),
    // 203 grayed (data 3).
    HMENU MakeOwnerDrawnMenu() {
        HMENU m = CreatePopupMenu();
        AppendMenuA(m, MF_OWNERDRAW, 201, reinterpret_cast<LPCSTR>(1));
        AppendMenuA(m, MF_OWNERDRAW | MF_SEPARATOR, 299, reinterpret_cast<LPCSTR>(0));
        AppendMenuA(m, MF_OWNERDRAW | MF_CHECKED, 202, reinterpret_cast<LPCSTR>(2));
        AppendMenuA(m, MF_OWNERDRAW | MF_GRAYED, 203, reinterpret_cast<LPCSTR>(3));
        text = m;
        return m;
    }
    LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

    TestMachine machine;
    HWND hwnd;
    HMENU text{};
    HMENU submenu{};
};

TEST_F(MenuTracking, AnOwnerDrawnMenuIsMeasuredAndDrawnByItsOwnerAndAClickReturnsTheId) {
    HMENU menu = MakeOwnerDrawnMenu();
    const int x = 300, y = 200;
    // Item rectangles in the menu window: below the frame, one after another.
    const RECT first{kBorder, kBorder, kBorder + kItemWidth, kBorder + kItemHeight};
    const int checkedTop = kBorder + kItemHeight + kSeparatorHeight;
    owner.fullyDrawnAt = 4;
    // Hover the checked item, look, then click it.
    owner.afterPaint = {{hwnd, WM_MOUSEMOVE, 0, At(x + 50, y + checkedTop + 10)},
                        {hwnd, WM_USER, 0, 0},
                        {hwnd, WM_LBUTTONDOWN, 0, At(x + 50, y + checkedTop + 10)},
                        {hwnd, WM_LBUTTONUP, 0, At(x + 50, y + checkedTop + 10)}};
    std::vector<uint32_t> seen;
    RECT menuRect{};
    owner.onUser = [&] {
        HWND m = MenuWindow();
        ASSERT_TRUE(m);
        GetWindowRect(m, &menuRect);
        for (POINT p : {POINT{5, 10}, POINT{60, 10}, POINT{60, checkedTop + 10},
                        POINT{10, checkedTop + 10}, POINT{0, 0}}) {
            uint32_t px = 0;
            EXPECT_TRUE(user::ReadSurfacePixel(m, p.x, p.y, &px));
            seen.push_back(px);
        }
        if (const char* dir = std::getenv("QW_SCREENSHOTS")) {
            gdi::PixelBuffer pixels;
            ASSERT_TRUE(user::SurfaceFor(m, &pixels));
            gdi::WritePng(pixels, std::string(dir) + "/owner-drawn-menu.png");
        }
    };

    UINT chosen = static_cast<UINT>(
        TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTALIGN, x, y, hwnd, nullptr));
    EXPECT_EQ(chosen, 202u);

    // Measured once per item, before anything was drawn, with the item data.
    ASSERT_EQ(owner.measured.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(owner.measured[i].CtlType, static_cast<UINT>(ODT_MENU));
        EXPECT_EQ(owner.measured[i].itemData, std::vector<ULONG_PTR>({1, 0, 2, 3})[i]);
    }
    EXPECT_EQ(owner.measured[2].itemID, 202u);
    // Drawn whole, then the checked item again as it was selected.
    ASSERT_EQ(owner.drawn.size(), 5u);
    const DRAWITEMSTRUCT& d0 = owner.drawn[0];
    EXPECT_EQ(d0.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(d0.itemID, 201u);
    EXPECT_EQ(d0.itemData, 1u);
    EXPECT_TRUE(d0.hDC);
    EXPECT_EQ(d0.hwndItem, HWND(menu));
    EXPECT_EQ(d0.rcItem.left, first.left);
    EXPECT_EQ(d0.rcItem.top, first.top);
    EXPECT_EQ(d0.rcItem.right, first.right);
    EXPECT_EQ(d0.rcItem.bottom, first.bottom);
    EXPECT_EQ(owner.drawn[2].itemState, static_cast<UINT>(ODS_CHECKED));
    EXPECT_EQ(owner.drawn[3].itemState, static_cast<UINT>(ODS_GRAYED));
    const DRAWITEMSTRUCT& hover = owner.drawn[4];
    EXPECT_EQ(hover.itemAction, static_cast<UINT>(ODA_SELECT));
    EXPECT_EQ(hover.itemID, 202u);
    EXPECT_EQ(hover.itemState, static_cast<UINT>(ODS_SELECTED | ODS_CHECKED));
    EXPECT_EQ(hover.rcItem.top, checkedTop);

    // What the menu window showed: the owner's colours where the owner drew, the
    // frame around.
    EXPECT_EQ(menuRect.left, x);
    EXPECT_EQ(menuRect.top, y);
    EXPECT_EQ(menuRect.right - menuRect.left, kItemWidth + 2 * kBorder);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], Pixel(kStrip));
    EXPECT_EQ(seen[1], Pixel(kPlain));
    EXPECT_EQ(seen[2], Pixel(kSelected));
    EXPECT_EQ(seen[3], Pixel(kStrip));
    EXPECT_EQ(seen[4], Pixel(GetSysColor(COLOR_3DLIGHT)));
    // With TPM_RETURNCMD nothing is posted; the menu window is gone.
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_FALSE(MenuWindow());
}

TEST_F(MenuTracking, TheOwnerHearsTheMenuLoopAndGetsTheCommandAfterward) {
    MakeTextMenu();
    Keys({kDown, kDown, kReturn});
    owner.recorder.Only({WM_ENTERMENULOOP, WM_EXITMENULOOP, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP,
                         WM_MENUSELECT, WM_COMMAND});
    owner.recorder.Clear();
    LPARAM menu = static_cast<LPARAM>(static_cast<uint32_t>(text));
    EXPECT_TRUE(TrackPopupMenu(text, 0, 100, 100, 0, hwnd, nullptr));
    MSG msg;
    while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_TRUE(owner.recorder.Saw({
        {hwnd, WM_ENTERMENULOOP, TRUE, 0},
        {hwnd, WM_INITMENUPOPUP, static_cast<WPARAM>(menu), 0},
        {hwnd, WM_MENUSELECT, MAKEWPARAM(1, MF_HILITE), menu},
        {hwnd, WM_MENUSELECT, MAKEWPARAM(2, MF_HILITE | MF_CHECKED), menu},
        {hwnd, WM_UNINITMENUPOPUP, static_cast<WPARAM>(menu), 0},
        {hwnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0},
        {hwnd, WM_EXITMENULOOP, TRUE, 0},
        {hwnd, WM_COMMAND, MAKEWPARAM(2, 0), 0},
    }));
}

TEST_F(MenuTracking, TheKeyboardMovesOpensClosesAndChooses) {
    struct Case {
        const char* what;
        std::vector<WPARAM> keys;  // a value from 0x100 on is WM_CHAR of value - 0x100
        UINT chosen;
    };
    const WPARAM x = 0x100 + 'x', m = 0x100 + 'M', b = 0x100 + 'b', d = 0x100 + 'd';
    const std::vector<Case> cases = {
        {"Down, Enter", {kDown, kReturn}, 1},
        {"Down skips the separator", {kDown, kDown, kReturn}, 2},
        {"Up from nothing wraps to the last", {kUp, kReturn}, 3},
        {"Down wraps to the first", {kUp, kDown, kReturn}, 1},
        {"Right opens the submenu at its first item",
         {kDown, kDown, kDown, kRight, kDown, kReturn},
         11},
        {"Left closes the submenu only", {kDown, kDown, kDown, kRight, kLeft, kUp, kReturn}, 2},
        {"Escape closes the submenu only",
         {kDown, kDown, kDown, kRight, kEscape, kReturn, kReturn},
         10},
        {"a mnemonic chooses", {x}, 3},
        {"a letter key is a mnemonic too", {'X'}, 3},
        {"a mnemonic opens the submenu, the next chooses there", {m, b}, 11},
        {"a Cyrillic mnemonic, either case", {m, 0x100 + 0xE2}, 12},
        {"a Cyrillic mnemonic, capital", {m, 0x100 + 0xC2}, 12},
        {"a grayed item is not chosen", {d, kReturn, kEscape}, 0},
        {"Escape ends", {kEscape}, 0},
        {"Alt ends", {kDown, kAlt}, 0},
    };
    MakeTextMenu();
    for (const Case& c : cases) {
        Keys(c.keys);
        UINT chosen =
            static_cast<UINT>(TrackPopupMenu(text, TPM_RETURNCMD, 50, 50, 0, hwnd, nullptr));
        EXPECT_EQ(chosen, c.chosen) << c.what;
        EXPECT_FALSE(MenuWindow()) << c.what;
        MSG msg;
        while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
}

TEST_F(MenuTracking, TheMouseSelectsOpensSubmenusAndTheHighlightIsTheMenusState) {
    MakeTextMenu();
    // Text items are 19 high below the frame; the separator 8.
    const int left = 100, top = 100;
    auto row = [&](int index) {  // the screen y of an item's middle
        const int heights[] = {19, 8, 19, 19, 19, 19};
        int yy = top + kBorder;
        for (int i = 0; i < index; ++i) yy += heights[i];
        return yy + heights[index] / 2;
    };
    std::vector<UINT> states;
    owner.onSend = [&](UINT msg, WPARAM wParam) {
        if (msg == WM_MENUSELECT && HIWORD(wParam) != 0xFFFF)
            states.push_back(GetMenuState(text, 3, MF_BYPOSITION) & MF_HILITE);
    };
    owner.recorder.Only({WM_MENUSELECT, WM_INITMENUPOPUP});
    owner.recorder.Clear();
    Post(WM_MOUSEMOVE, 0, At(left + 20, row(0)));
    Post(WM_MOUSEMOVE, 0, At(left + 20, row(3)));  // Submenu: opens beside
    Post(WM_USER, 0);
    RECT mainRect{}, subRect{};
    owner.onUser = [&] {
        HWND first = HWND(), w = FindWindowExA(HWND(), HWND(), "#32768", nullptr);
        for (; w; w = FindWindowExA(HWND(), w, "#32768", nullptr)) {
            RECT r{};
            GetWindowRect(w, &r);
            if (r.left == left) {
                mainRect = r;
                first = w;
            } else {
                subRect = r;
            }
        }
        EXPECT_TRUE(first);
        // Painted now rather than when the queue is empty: the submenu's item stays
        // highlighted while its submenu is open.
        UpdateWindow(first);
        uint32_t highlight = 0;
        EXPECT_TRUE(user::ReadSurfacePixel(first, mainRect.right - mainRect.left - 6, row(3) - top,
                                           &highlight));
        EXPECT_EQ(highlight, Pixel(GetSysColor(COLOR_HIGHLIGHT)));
        if (const char* dir = std::getenv("QW_SCREENSHOTS")) {
            gdi::PixelBuffer pixels;
            ASSERT_TRUE(user::SurfaceFor(first, &pixels));
            gdi::WritePng(pixels, std::string(dir) + "/menu-with-open-submenu.png");
        }
        // Into the submenu's second item, and click it.
        int sx = subRect.left + 20, sy = subRect.top + kBorder + 19 + 9;
        PostMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(sx, sy));
        PostMessageA(hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(sx, sy));
        PostMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(sx, sy));
    };
    LPARAM menu = static_cast<LPARAM>(static_cast<uint32_t>(text));
    LPARAM sub = static_cast<LPARAM>(static_cast<uint32_t>(submenu));
    EXPECT_EQ(TrackPopupMenu(text, TPM_RETURNCMD, left, top, 0, hwnd, nullptr), 11);
    EXPECT_EQ(subRect.left, mainRect.right - kBorder);
    EXPECT_EQ(subRect.top, row(3) - 9 - kBorder);
    EXPECT_TRUE(owner.recorder.Saw({
        {hwnd, WM_INITMENUPOPUP, static_cast<WPARAM>(menu), 0},
        {hwnd, WM_MENUSELECT, MAKEWPARAM(1, MF_HILITE | MF_MOUSESELECT), menu},
        {hwnd, WM_MENUSELECT, MAKEWPARAM(3, MF_HILITE | MF_MOUSESELECT | MF_POPUP), menu},
        {hwnd, WM_INITMENUPOPUP, static_cast<WPARAM>(sub), MAKELPARAM(3, 0)},
        {hwnd, WM_MENUSELECT, MAKEWPARAM(11, MF_HILITE | MF_MOUSESELECT), sub},
        {hwnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0},
    }));
    // The submenu item was highlighted in the menu while the mouse was on it and its
    // submenu open; after the menu closed nothing is.
    EXPECT_EQ(states, (std::vector<UINT>{0, MF_HILITE, MF_HILITE}));
    EXPECT_EQ(GetMenuState(text, 3, MF_BYPOSITION) & MF_HILITE, 0u);
}

// A modal dialog of no items and no owner (as a message box for no window) that ends as
// soon as it is made.
void ShowAndEndADialog() {
    struct alignas(4) Empty {
        DLGTEMPLATE t;
        WORD menu, cls, title;
    } empty{{WS_POPUP | WS_CAPTION, 0, 0, 0, 0, 100, 50}, 0, 0, 0};
    DialogBoxIndirectParamA(
        HINSTANCE(), &empty.t, HWND(),
        [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
            if (m == WM_INITDIALOG) EndDialog(d, 1);
            return m == WM_INITDIALOG;
        },
        0);
}

TEST_F(MenuTracking, TheMenuEnds) {
    struct Case {
        const char* what;
        std::function<void(HWND owner)> end;
    };
    const std::vector<Case> cases = {
        {"a click outside", [](HWND o) { PostMessageA(o, WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10)); }},
        {"the owner losing the activation",
         [](HWND o) { SendMessageA(o, WM_ACTIVATE, 0 /* WA_INACTIVE */, 0); }},
        {"WM_CANCELMODE to the owner", [](HWND o) { SendMessageA(o, WM_CANCELMODE, 0, 0); }},
        {"WM_CANCELMODE to the menu",
         [](HWND) { SendMessageA(FindWindowA("#32768", nullptr), WM_CANCELMODE, 0, 0); }},
        // Coming up, it sends WM_CANCELMODE to the active window, the menu's owner.
        {"a modal dialog or message box coming up", [](HWND) { ShowAndEndADialog(); }},
        {"WM_QUIT, which is posted again", [](HWND) { PostQuitMessage(7); }},
        {"the owner destroyed", [](HWND o) { DestroyWindow(o); }},  // the last: no owner after
    };
    MakeTextMenu();
    for (const Case& c : cases) {
        Post(WM_USER, 0);
        owner.onUser = [&] { c.end(hwnd); };
        EXPECT_EQ(TrackPopupMenu(text, TPM_RETURNCMD, 300, 300, 0, hwnd, nullptr), 0) << c.what;
        EXPECT_FALSE(MenuWindow()) << c.what;
        MSG msg;
        bool quit = false;
        while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE))
            if (msg.message == WM_QUIT)
                quit = msg.wParam == 7;
            else
                DispatchMessageA(&msg);
        EXPECT_EQ(quit, std::string(c.what).rfind("WM_QUIT", 0) == 0) << c.what;
    }
}

TEST_F(MenuTracking, ASecondMenuOnTheThreadIsRefusedWhileOneTracks) {
    MakeTextMenu();
    HMENU other = CreatePopupMenu();
    AppendMenuA(other, MF_STRING, 7, "Other");
    BOOL second = TRUE;
    DWORD error = 0;
    owner.onUser = [&] {
        SetLastError(0);
        second = TrackPopupMenu(other, TPM_RETURNCMD, 0, 0, 0, hwnd, nullptr);
        error = GetLastError();
        PostMessageA(hwnd, WM_KEYDOWN, kEscape, 0);
    };
    Post(WM_USER, 0);
    EXPECT_EQ(TrackPopupMenu(text, TPM_RETURNCMD, 0, 0, 0, hwnd, nullptr), 0);
    EXPECT_FALSE(second);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_POPUP_ALREADY_ACTIVE));
    // Afterwards a menu tracks again.
    Keys({kDown, kReturn});
    EXPECT_EQ(TrackPopupMenu(other, TPM_RETURNCMD, 0, 0, 0, hwnd, nullptr), 7);
    DestroyMenu(other);
}

TEST_F(MenuTracking, TheMenuWindowIsATopMostPopupPlacedOnTheScreen) {
    struct Case {
        const char* what;
        int x, y;
        UINT flags;
        std::function<void(const RECT&, SIZE)> check;
    };
    const std::vector<Case> cases = {
        {"left and top aligned", 10, 20, TPM_LEFTALIGN,
         [](const RECT& r, SIZE) {
             EXPECT_EQ(r.left, 10);
             EXPECT_EQ(r.top, 20);
         }},
        {"right and bottom aligned", 500, 400, TPM_RIGHTALIGN | TPM_BOTTOMALIGN,
         [](const RECT& r, SIZE) {
             EXPECT_EQ(r.right, 500);
             EXPECT_EQ(r.bottom, 400);
         }},
        {"centred", 500, 400, TPM_CENTERALIGN | TPM_VCENTERALIGN,
         [](const RECT& r, SIZE s) {
             EXPECT_EQ(r.left, 500 - s.cx / 2);
             EXPECT_EQ(r.top, 400 - s.cy / 2);
         }},
        {"flipped at the bottom right corner", 1020, 760, TPM_LEFTALIGN,
         [](const RECT& r, SIZE) {
             EXPECT_EQ(r.right, 1020);
             EXPECT_EQ(r.bottom, 760);
         }},
        {"kept on the screen at the top left", 2, 3, TPM_RIGHTALIGN | TPM_BOTTOMALIGN,
         [](const RECT& r, SIZE) {
             EXPECT_EQ(r.left, 2);
             EXPECT_EQ(r.top, 3);
         }},
    };
    MakeTextMenu();
    SetForegroundWindow(hwnd);
    for (const Case& c : cases) {
        RECT r{};
        LONG_PTR style = 0, exStyle = 0;
        char cls[32] = {};
        HWND foreground{};
        owner.onUser = [&] {
            HWND m = MenuWindow();
            GetWindowRect(m, &r);
            style = GetWindowLongPtrA(m, GWL_STYLE);
            exStyle = GetWindowLongPtrA(m, GWL_EXSTYLE);
            GetClassNameA(m, cls, sizeof cls);
            foreground = GetForegroundWindow();
            PostMessageA(hwnd, WM_KEYDOWN, kEscape, 0);
        };
        Post(WM_USER, 0);
        TrackPopupMenu(text, c.flags | TPM_RETURNCMD, c.x, c.y, 0, hwnd, nullptr);
        c.check(r, SIZE{r.right - r.left, r.bottom - r.top});
        EXPECT_STREQ(cls, "#32768") << c.what;
        EXPECT_TRUE(style & WS_POPUP) << c.what;
        EXPECT_TRUE(style & WS_VISIBLE) << c.what;
        EXPECT_TRUE(exStyle & WS_EX_TOPMOST) << c.what;
        EXPECT_EQ(foreground, hwnd) << c.what;  // never activated
    }
}

TEST_F(MenuTracking, TheMenuKeepsClearOfTheExcludedRectangle) {
    struct Case {
        const char* what;
        UINT flags;
        RECT exclude;
        std::function<void(const RECT&)> check;
    };
    const std::vector<Case> cases = {
        {"beside it", TPM_LEFTALIGN, RECT{90, 90, 200, 120},
         [](const RECT& r) { EXPECT_EQ(r.left, 200); }},
        {"below it with TPM_VERTICAL", TPM_LEFTALIGN | TPM_VERTICAL, RECT{90, 90, 200, 120},
         [](const RECT& r) { EXPECT_EQ(r.top, 120); }},
        {"apart from it, as it is", TPM_LEFTALIGN, RECT{0, 0, 20, 20},
         [](const RECT& r) { EXPECT_EQ(r.left, 100); }},
    };
    MakeTextMenu();
    for (const Case& c : cases) {
        RECT r{};
        owner.onUser = [&] {
            GetWindowRect(MenuWindow(), &r);
            PostMessageA(hwnd, WM_KEYDOWN, kEscape, 0);
        };
        Post(WM_USER, 0);
        TPMPARAMS params{sizeof params, c.exclude};
        TrackPopupMenuEx(text, c.flags | TPM_RETURNCMD, 100, 100, hwnd, &params);
        c.check(r);
        EXPECT_EQ(r.top == 100 || r.left == 100, true) << c.what;
    }
    TPMPARAMS wrong{sizeof(TPMPARAMS) + 4, RECT{}};
    SetLastError(0);
    EXPECT_FALSE(TrackPopupMenuEx(text, TPM_RETURNCMD, 0, 0, hwnd, &wrong));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_FALSE(TrackPopupMenuEx(HMENU(0x7777), TPM_RETURNCMD, 0, 0, hwnd, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(TrackPopupMenuEx(text, TPM_RETURNCMD, 0, 0, HWND(0x7777), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(MenuTracking, TheRightButtonChoosesOnlyWithTpmRightButton) {
    MakeTextMenu();
    // &Open's middle, the menu at (100, 100).
    const LPARAM open = MAKELPARAM(120, 100 + kBorder + 9);
    for (UINT flags : {0u, static_cast<UINT>(TPM_RIGHTBUTTON)}) {
        Post(WM_RBUTTONDOWN, 0, open);
        Post(WM_RBUTTONUP, 0, open);
        Post(WM_KEYDOWN, kEscape);  // ends a menu that the right button left open
        EXPECT_EQ(TrackPopupMenu(text, flags | TPM_RETURNCMD, 100, 100, 0, hwnd, nullptr),
                  flags ? 1 : 0);
        MSG msg;
        while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
}

TEST_F(MenuTracking, TextItemsAreDrawnInTheMenuColours) {
    MakeTextMenu();
    // One owner-drawn item last, so that the owner knows when the menu is painted.
    AppendMenuA(text, MF_OWNERDRAW, 9, reinterpret_cast<LPCSTR>(9));
    owner.fullyDrawnAt = 1;
    owner.afterPaint = {{hwnd, WM_KEYDOWN, kDown, 0}, {hwnd, WM_USER, 0, 0}};
    const int rows[] = {kBorder, kBorder + 19, kBorder + 27, kBorder + 46, kBorder + 65};
    uint32_t selected = 0, plain = 0, frame = 0;
    int menuInk = 0, grayInk = 0, selectedInk = 0;
    owner.onUser = [&] {
        HWND m = MenuWindow();
        RECT r{};
        GetWindowRect(m, &r);
        int width = r.right - r.left;
        auto count = [&](int top, COLORREF colour) {
            int n = 0;
            for (int xx = 20; xx < width - 20; ++xx)
                for (int yy = top; yy < top + 19; ++yy) {
                    uint32_t p = 0;
                    user::ReadSurfacePixel(m, xx, yy, &p);
                    n += p == Pixel(colour);
                }
            return n;
        };
        EXPECT_TRUE(user::ReadSurfacePixel(m, width - 6, rows[0] + 2, &selected));
        EXPECT_TRUE(user::ReadSurfacePixel(m, width - 6, rows[2] + 2, &plain));
        EXPECT_TRUE(user::ReadSurfacePixel(m, width - 1, 5, &frame));
        selectedInk = count(rows[0], GetSysColor(COLOR_HIGHLIGHTTEXT));
        menuInk = count(rows[2], GetSysColor(COLOR_MENUTEXT));
        grayInk = count(rows[4], GetSysColor(COLOR_GRAYTEXT));
        if (const char* dir = std::getenv("QW_SCREENSHOTS")) {
            gdi::PixelBuffer pixels;
            ASSERT_TRUE(user::SurfaceFor(m, &pixels));
            gdi::WritePng(pixels, std::string(dir) + "/text-menu.png");
        }
        PostMessageA(hwnd, WM_KEYDOWN, kEscape, 0);
    };
    TrackPopupMenu(text, TPM_RETURNCMD, 40, 40, 0, hwnd, nullptr);
    EXPECT_EQ(selected, Pixel(GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_EQ(plain, Pixel(GetSysColor(COLOR_MENU)));
    EXPECT_EQ(frame, Pixel(GetSysColor(COLOR_3DDKSHADOW)));
    EXPECT_GT(selectedInk, 10);  // "Open", highlighted
    EXPECT_GT(menuInk, 10);      // "Save"
    EXPECT_GT(grayInk, 10);      // "Disabled"
}

}  // namespace
}  // namespace qw::test
