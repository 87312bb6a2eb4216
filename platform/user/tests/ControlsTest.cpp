// The standard controls as a person meets them: clicks and keys that check and press,
// the notifications their parent hears, an edit's typing and selection, and what they
// draw in the window's surface.
#include <gtest/gtest.h>
#include <wingdi.h>
#include <winuser.h>

#include <string>
#include <vector>

#include "testsupport/Pump.h"
#include "testsupport/TestMachine.h"
#include "user/WindowSurface.h"

namespace qw::test {
namespace {

std::vector<std::pair<int, int>> commands;  // id, notification
std::vector<DRAWITEMSTRUCT> drawn;
HBRUSH redBrush;
// Zero matches no control, since the tests give their controls ids from 1 up.
int redStaticId = 0;

// Records what the controls tell their parent and answers with plain colours that the tests can
// look for in the pixels.
LRESULT CALLBACK Parent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            commands.push_back({LOWORD(wParam), HIWORD(wParam)});
            return 0;
        case WM_DRAWITEM: {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            // Copied, because the structure belongs to the sender and need not outlive the
            // message.
            drawn.push_back(*dis);
            HBRUSH b =
                CreateSolidBrush((dis->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : RGB(0, 255, 0));
            FillRect(dis->hDC, &dis->rcItem, b);
            DeleteObject(b);
            return TRUE;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
            // The control with the chosen id gets the red brush; the others fall through to
            // DefWindowProcA and its default colours.
            if (GetDlgCtrlID(HWND(static_cast<uint32_t>(lParam))) == redStaticId)
                return redBrush.value;
            break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Each test gets empty records and a visible 400 by 300 parent. The parent is a bare popup with no
// frame or caption, so its client coordinates, where Make places controls, are also the surface
// coordinates that At reads.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        commands.clear();
        drawn.clear();
        redBrush = CreateSolidBrush(RGB(255, 0, 0));
        WNDCLASSA wc{};
        wc.lpfnWndProc = Parent;
        wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
        wc.lpszClassName = "ControlParent";
        ASSERT_TRUE(RegisterClassA(&wc));
        parent = CreateWindowExA(0, "ControlParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                 HWND(), HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(parent);
    }
    // `r` holds edges, not a size: the default {10, 10, 110, 33} makes a control of 100 by 23. A
    // failed creation marks the test as failed but does not stop it.
    HWND Make(const char* cls, const char* text, DWORD style, int id, RECT r = {10, 10, 110, 33},
              DWORD exStyle = 0) {
        HWND c = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, parent, HMENU(id), HINSTANCE(),
                                 nullptr);
        EXPECT_TRUE(c) << cls;
        return c;
    }
    // Reads the parent's surface, where its children's drawing shows too. Drawing is done by paint
    // messages, so call Pump first. A failed read is reported and returns 0xFFFFFFFF.
    uint32_t At(int x, int y) {
        uint32_t p = 0xFFFFFFFF;
        EXPECT_TRUE(user::ReadSurfacePixel(parent, x, y, &p)) << x << "," << y;
        return p;
    }
    // The right and bottom edges are left out, as in any RECT, so {10, 10, 40, 30} covers 30 by 20
    // pixels.
    int Count(const RECT& r, uint32_t pixel) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += At(x, y) == pixel;
        return n;
    }
    std::string Text(HWND c) {
        char text[128] = {};
        GetWindowTextA(c, text, sizeof text);
        return text;
    }
    TestMachine machine;
    HWND parent;
};

// Only the auto styles change their own check: BS_CHECKBOX stays at 0 and leaves it to the parent,
// BS_AUTO3STATE goes 1, 2, 0, and a radio button clicked twice stays at 1. BN_CLICKED must come
// once a click in every case, whether or not the check moved.
TEST_F(Controls, ButtonsClickCheckAndNotify) {
    struct Case {
        DWORD style;
        std::vector<UINT> checksAfterEachClick;
    };
    int id = 100;
    for (Case c :
         {Case{BS_PUSHBUTTON, {0, 0}}, Case{BS_CHECKBOX, {0, 0}}, Case{BS_AUTOCHECKBOX, {1, 0}},
          Case{BS_AUTO3STATE, {1, 2, 0}}, Case{BS_AUTORADIOBUTTON, {1, 1}}}) {
        HWND b = Make("Button", "B", c.style, ++id);
        commands.clear();
        for (UINT expected : c.checksAfterEachClick) {
            SendMessageA(b, BM_CLICK, 0, 0);
            EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), static_cast<LRESULT>(expected))
                << c.style;
        }
        EXPECT_EQ(commands.size(), c.checksAfterEachClick.size()) << c.style;
        for (auto cmd : commands) EXPECT_EQ(cmd, (std::pair<int, int>{id, BN_CLICKED}));
        DestroyWindow(b);
    }
}

// The button is 100 wide, so a release at x = 300 is outside it although the button took the
// press. The pushed look must go and the parent must hear nothing, while the focus taken by the
// press is checked before the release.
TEST_F(Controls, PressReleasedOutsideIsNoClick) {
    HWND b = Make("Button", "Go", BS_PUSHBUTTON, 7);
    SendMessageA(b, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & (BST_PUSHED | BST_FOCUS),
              BST_PUSHED | BST_FOCUS);
    EXPECT_EQ(GetFocus(), b);
    SendMessageA(b, WM_LBUTTONUP, 0, MAKELPARAM(300, 5));
    EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    EXPECT_TRUE(commands.empty());
    // Space presses it as the mouse does.
    SendMessageA(b, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(b, WM_KEYUP, VK_SPACE, 0);
    // The mouse part left `commands` empty, so the single entry comes from the space bar.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], (std::pair<int, int>{7, BN_CLICKED}));
}

TEST_F(Controls, RadioGroupKeepsOneChecked) {
    HWND a = Make("Button", "A", BS_AUTORADIOBUTTON | WS_GROUP, 1, {10, 10, 80, 25});
    HWND b = Make("Button", "B", BS_AUTORADIOBUTTON, 2, {10, 30, 80, 45});
    HWND c = Make("Button", "C", BS_AUTORADIOBUTTON, 3, {10, 50, 80, 65});
    HWND other = Make("Button", "D", BS_AUTORADIOBUTTON | WS_GROUP, 4, {10, 70, 80, 85});
    // Each control below the one before, as the dialog manager places them.
    SetWindowPos(b, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(c, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(other, c, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The second group is checked first, so the later clicks on a and c would show it if they
    // cleared too much.
    SendMessageA(other, BM_CLICK, 0, 0);
    SendMessageA(a, BM_CLICK, 0, 0);
    SendMessageA(c, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(other, BM_GETCHECK, 0, 0), BST_CHECKED);  // another group
    // The checked one is the group's tab stop.
    EXPECT_TRUE(GetWindowLongPtrA(c, GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLongPtrA(a, GWL_STYLE) & WS_TABSTOP);
}

// The focus goes to the second button, away and back, giving three notifications. The plain button
// gains and loses it as well, but without BS_NOTIFY it reports neither.
TEST_F(Controls, NotifyStyleReportsTheFocus) {
    HWND plain = Make("Button", "P", BS_PUSHBUTTON, 1);
    HWND notify = Make("Button", "N", BS_PUSHBUTTON | BS_NOTIFY, 2, {10, 40, 110, 63});
    SetFocus(notify);
    SetFocus(plain);
    SetFocus(notify);
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{
                            {2, BN_SETFOCUS}, {2, BN_KILLFOCUS}, {2, BN_SETFOCUS}}));
}

TEST_F(Controls, OwnerDrawnButtonIsDrawnByItsParent) {
    HWND b = Make("Button", "", BS_OWNERDRAW, 9, {20, 20, 60, 40});
    // The button asks its parent to draw when it paints, so WM_DRAWITEM is recorded only once the
    // messages are pumped.
    Pump();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().CtlType, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(drawn.back().CtlID, 9u);
    EXPECT_EQ(drawn.back().hwndItem, b);
    EXPECT_EQ(drawn.back().itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
    // The item rectangle is in the button's own coordinates: its right edge is the width, 60 - 20
    // = 40, not the 60 it has in the parent.
    EXPECT_EQ(drawn.back().rcItem.right, 40);
    EXPECT_EQ(At(30, 30), Pixel(RGB(0, 255, 0)));
    // The press also takes the focus, so both state bits are expected, and Parent now fills with
    // blue instead of green.
    SendMessageA(b, WM_LBUTTONDOWN, 0, 0);
    Pump();
    EXPECT_TRUE(drawn.back().itemState & ODS_SELECTED);
    EXPECT_TRUE(drawn.back().itemState & ODS_FOCUS);
    EXPECT_EQ(At(30, 30), Pixel(RGB(0, 0, 255)));
    EnableWindow(b, FALSE);
    Pump();
    EXPECT_TRUE(drawn.back().itemState & ODS_DISABLED);
}

// Looks at single pixels of the drawn theme. Both rim points lie on the top edge, a few pixels in
// from the left, clear of the corner and the caption.
TEST_F(Controls, ButtonsDrawTheirLook) {
    HWND def = Make("Button", "OK", BS_DEFPUSHBUTTON, 1, {10, 10, 85, 33});
    HWND check = Make("Button", "Dim", BS_AUTOCHECKBOX, 2, {10, 50, 110, 66});
    Pump();
    EXPECT_EQ(At(14, 10), Pixel(RGB(0, 60, 116)));     // the rim
    EXPECT_EQ(At(20, 11), Pixel(RGB(105, 130, 238)));  // the default's inner ring
    // The 13-pixel box is centred in the 16-pixel control: 50 + 3 / 2 = 51. `inBox` then spans y
    // 53 to 62, inside the box's border, so only the tick can put its green there.
    int box = 50 + (16 - 13) / 2;
    RECT inBox{12, box + 2, 21, box + 11};
    EXPECT_EQ(Count(inBox, Pixel(RGB(33, 161, 33))), 0);
    SendMessageA(check, BM_CLICK, 0, 0);
    Pump();
    EXPECT_GT(Count(inBox, Pixel(RGB(33, 161, 33))), 10);  // the tick
    // Not the default any more: no inner ring.
    SendMessageA(def, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    Pump();
    EXPECT_NE(At(20, 11), Pixel(RGB(105, 130, 238)));
}

TEST_F(Controls, StaticsTakeTheParentsColoursAndGreyWhenDisabled) {
    redStaticId = 5;
    Make("Static", "Red ground", SS_LEFT, 5, {10, 10, 150, 30});
    HWND grey = Make("Static", "Greyed text", SS_CENTER, 6, {10, 40, 150, 60});
    EnableWindow(grey, FALSE);
    Pump();
    // Near the right end, past the end of the text, so the pixel shows the ground from the
    // parent's brush and not a letter.
    EXPECT_EQ(At(140, 25), Pixel(RGB(255, 0, 0)));
    RECT text{10, 40, 150, 60};
    EXPECT_GT(Count(text, Pixel(GetSysColor(COLOR_GRAYTEXT))), 5);
    // Black is the enabled text's colour, so no black at all shows that the grey replaced it and
    // was not drawn over it.
    EXPECT_EQ(Count(text, 0x000000), 0);
    EnableWindow(grey, TRUE);
    Pump();
    EXPECT_GT(Count(text, 0x000000), 5);
}

// The static is 300 wide and its word short, so a 30-pixel strip at either end holds ink only if
// the text is aligned there. The middle strip, 145 to 175, surrounds the centre at 160.
TEST_F(Controls, StaticTextSitsWhereItsStyleSays) {
    struct Case {
        DWORD style;
        bool inkLeft, inkRight;
    };
    for (Case c :
         {Case{SS_LEFT, true, false}, Case{SS_RIGHT, false, true}, Case{SS_CENTER, false, false}}) {
        HWND s = Make("Static", "Tab", c.style, 4, {10, 10, 310, 30});
        Pump();
        RECT left{10, 10, 40, 30}, right{280, 10, 310, 30}, middle{145, 10, 175, 30};
        EXPECT_EQ(Count(left, 0x000000) > 0, c.inkLeft) << c.style;
        EXPECT_EQ(Count(right, 0x000000) > 0, c.inkRight) << c.style;
        if (c.style == SS_CENTER) {
            EXPECT_GT(Count(middle, 0x000000), 0);
        }
        DestroyWindow(s);
        // Erases the last word from the parent, or its ink would be counted for the next style.
        InvalidateRect(parent, nullptr, TRUE);
        Pump();
    }
}

TEST_F(Controls, BitmapButtonShowsItsImage) {
    HWND b = Make("Button", "", BS_PUSHBUTTON | BS_BITMAP, 5, {10, 10, 60, 40});
    HDC screen = GetDC(parent);
    // Made from the window's DC: a new memory DC holds a one-bit bitmap, and a bitmap compatible
    // with that would have no colour.
    HBITMAP picture = CreateCompatibleBitmap(screen, 8, 8);
    ReleaseDC(parent, screen);
    HDC mem = CreateCompatibleDC(HDC());
    HGDIOBJ old = SelectObject(mem, picture);
    RECT all{0, 0, 8, 8};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(mem, &all, magenta);
    // A bitmap can be selected into one DC at a time, so it has to leave this one before the
    // button can draw it.
    SelectObject(mem, old);
    DeleteDC(mem);
    // The message returns the image it replaces, which is none the first time.
    EXPECT_EQ(SendMessageA(b, BM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(picture.value)), 0);
    EXPECT_EQ(SendMessageA(b, BM_GETIMAGE, IMAGE_BITMAP, 0), static_cast<LRESULT>(picture.value));
    Pump();
    // The button spans 10 to 60 by 10 to 40, so its centre is (35, 25), and the 8 by 8 picture
    // covers that point only if it is centred.
    EXPECT_EQ(At(35, 25), Pixel(RGB(255, 0, 255)));  // the middle of the button
    EXPECT_EQ(At(14, 10), Pixel(RGB(0, 60, 116)));   // inside its rim
    DeleteObject(magenta);
}

// The static is made 10 by 10 on purpose: the 32 expected below can only come from the icon.
TEST_F(Controls, IconStaticShowsTheIconItIsGiven) {
    HWND icon = Make("Static", "", SS_ICON, 3, {10, 10, 20, 20});
    HICON warning = LoadIconA(HINSTANCE(), IDI_WARNING);
    ASSERT_TRUE(warning);
    EXPECT_EQ(SendMessageA(icon, STM_SETICON, static_cast<WPARAM>(warning.value), 0), 0);
    EXPECT_EQ(SendMessageA(icon, STM_GETICON, 0, 0), static_cast<LRESULT>(warning.value));
    RECT r;
    GetClientRect(icon, &r);
    EXPECT_EQ(r.right, 32);  // an icon static takes the icon's size
    Pump();
    RECT area{10, 10, 42, 42};
    // Of the area's 1024 pixels fewer than 974 may still have the dialog's colour, so the icon
    // must have painted more than 50.
    EXPECT_LT(Count(area, Pixel(GetSysColor(COLOR_3DFACE))), 32 * 32 - 50);
    HICON info = LoadIconA(HINSTANCE(), IDI_INFORMATION);
    // STM_SETICON and STM_SETIMAGE share one slot, so the second returns the icon that the first
    // had set.
    EXPECT_EQ(SendMessageA(icon, STM_SETIMAGE, IMAGE_ICON, static_cast<LPARAM>(info.value)),
              static_cast<LRESULT>(warning.value));
}

// One edit goes through the whole sequence, and each step starts from the text and caret the step
// before left, so a step added in the middle changes what the later ones should expect.
TEST_F(Controls, EditTypesSelectsAndNotifies) {
    HWND e = Make("Edit", "", WS_TABSTOP, 8, {10, 10, 210, 33}, WS_EX_CLIENTEDGE);
    SetFocus(e);
    for (char c : std::string("Hello")) SendMessageA(e, WM_CHAR, static_cast<unsigned char>(c), 0);
    EXPECT_EQ(Text(e), "Hello");
    int changes = 0;
    for (auto c : commands) changes += c == std::pair<int, int>{8, EN_CHANGE};
    // One EN_CHANGE for each of the five characters. EN_SETFOCUS comes before them because the
    // focus was set before the typing.
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(commands.front(), (std::pair<int, int>{8, EN_SETFOCUS}));
    // A selection is replaced by what is typed.
    SendMessageA(e, EM_SETSEL, 1, 4);
    DWORD start = 0, end = 0;
    SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 4u);
    // Characters 1 to 4 of "Hello" are "ell", so typing i leaves "Hio" with the caret behind the
    // i, which the backspace then removes.
    SendMessageA(e, WM_CHAR, 'i', 0);
    EXPECT_EQ(Text(e), "Hio");
    SendMessageA(e, WM_CHAR, VK_BACK, 0);
    EXPECT_EQ(Text(e), "Ho");
    SendMessageA(e, WM_KEYDOWN, VK_HOME, 0);
    SendMessageA(e, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(Text(e), "o");
    // The limit.
    SendMessageA(e, EM_LIMITTEXT, 3, 0);
    EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 3);
    commands.clear();
    // The text is "o" with the caret in front of it. With a limit of 3, a and b fit and give
    // "abo"; c and d are refused, and the refusal is reported as EN_MAXTEXT.
    for (char c : std::string("abcd")) SendMessageA(e, WM_CHAR, static_cast<unsigned char>(c), 0);
    EXPECT_EQ(Text(e), "abo");
    EXPECT_NE(std::find(commands.begin(), commands.end(), std::pair<int, int>{8, EN_MAXTEXT}),
              commands.end());
    // Read-only takes no typing; EM_SETSEL(0, -1) takes all.
    SendMessageA(e, EM_SETREADONLY, TRUE, 0);
    SendMessageA(e, WM_CHAR, 'z', 0);
    EXPECT_EQ(Text(e), "abo");
    SendMessageA(e, EM_SETREADONLY, FALSE, 0);
    SendMessageA(e, EM_SETSEL, 0, -1);
    SendMessageA(e, WM_CHAR, 'Q', 0);
    EXPECT_EQ(Text(e), "Q");
    EXPECT_TRUE(SendMessageA(e, EM_GETMODIFY, 0, 0));
    commands.clear();
    SetFocus(parent);
    // The list was cleared just before, so losing the focus must send this one notification and
    // nothing else.
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{8, EN_KILLFOCUS}}));
}

TEST_F(Controls, EditSelectsWithShiftAndTakesTheParentsColours) {
    redStaticId = 8;
    HWND e = Make("Edit", "Battery", 0, 8, {10, 10, 210, 33});
    SetFocus(e);
    SendMessageA(e, WM_KEYDOWN, VK_END, 0);
    // Shift is sent as a message and never reaches the desktop's key state, so the edit has to
    // note it from the message itself. From the end of "Battery", at 7, two steps left select 5 to
    // 7.
    SendMessageA(e, WM_KEYDOWN, VK_SHIFT, 0);
    SendMessageA(e, WM_KEYDOWN, VK_LEFT, 0);
    SendMessageA(e, WM_KEYDOWN, VK_LEFT, 0);
    SendMessageA(e, WM_KEYUP, VK_SHIFT, 0);
    DWORD start = 0, end = 0;
    SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 5u);
    EXPECT_EQ(end, 7u);
    SendMessageA(e, WM_KEYDOWN, VK_LEFT, 0);  // without Shift: to the selection's start
    SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 5u);
    EXPECT_EQ(end, 5u);
    Pump();
    // The bottom right of the edit, beyond the text, where only the background brush shows.
    EXPECT_EQ(At(205, 30), Pixel(RGB(255, 0, 0)));  // WM_CTLCOLOREDIT's brush
    // Read-only, it asks as a static does.
    redStaticId = 0;
    // A read-only edit sends WM_CTLCOLORSTATIC. Parent has no control to colour now, so the
    // default face colour is expected.
    SendMessageA(e, EM_SETREADONLY, TRUE, 0);
    Pump();
    EXPECT_EQ(At(205, 30), Pixel(GetSysColor(COLOR_3DFACE)));
}

TEST_F(Controls, NumberEditTakesDigitsOnly) {
    HWND e = Make("Edit", "", ES_NUMBER, 8);
    // The x and the minus are dropped while the digits around them are kept, so a refused
    // character does not stop the typing.
    for (char c : std::string("4x2-")) SendMessageA(e, WM_CHAR, static_cast<unsigned char>(c), 0);
    EXPECT_EQ(Text(e), "42");
    HWND upper = Make("Edit", "", ES_UPPERCASE, 9, {10, 40, 110, 63});
    for (char c : std::string("ab\xe0"))
        SendMessageA(upper, WM_CHAR, static_cast<unsigned char>(c), 0);
    EXPECT_EQ(Text(upper), "AB\xc0");  // Cyrillic too, by the machine's code page
}

TEST_F(Controls, EditDrawsTextSelectionAndFrame) {
    HWND e = Make("Edit", "Battery", 0, 8, {10, 10, 210, 33}, WS_EX_CLIENTEDGE);
    Pump();
    EXPECT_EQ(At(10, 20), Pixel(RGB(127, 157, 185)));  // the frame
    // Two pixels in from each side, the width of the client edge, so the frame's own colours are
    // not counted.
    RECT inside{12, 12, 208, 31};
    EXPECT_GT(Count(inside, 0x000000), 10);
    EXPECT_EQ(Count(inside, Pixel(GetSysColor(COLOR_HIGHLIGHT))), 0);
    SetFocus(e);
    SendMessageA(e, EM_SETSEL, 0, -1);
    Pump();
    // More than 100 pixels means that the ground behind the selected letters is filled, not just a
    // caret or an outline drawn.
    EXPECT_GT(Count(inside, Pixel(GetSysColor(COLOR_HIGHLIGHT))), 100);
}

}  // namespace
}  // namespace qw::test
