// The list box, the drop-down list and the scroll bar as a program and a person meet them:
// what the messages answer, the notifications and owner-draw messages the parent hears,
// keys, clicks and the wheel, the children that live inside a list, and what is drawn.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <winerror.h>
#include <wingdi.h>
#include <winuser.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "DialogKeys.h"
#include "SurfaceShots.h"
#include "UserTests.h"
#include "testsupport/Pump.h"
#include "testsupport/TestMachine.h"
#include "user/WindowSurface.h"

#ifndef MK_LBUTTON
#define MK_LBUTTON 0x0001  // the left button down, in a mouse message
#endif

namespace qw::test {
namespace {

// Parent fills these lists, and they sit at namespace scope because a window procedure is a plain
// callback that gets no fixture pointer. The messages are sent, not posted, so the entries are
// already here when the SendMessageA that caused them returns. SetUp empties them, and a test that
// looks at one action clears the list just before it.
std::vector<std::pair<int, int>> commands;        // id, notification
std::vector<std::tuple<UINT, UINT, UINT>> drawn;  // item, action, state
std::vector<UINT> measured;                       // item ids asked for
// Keyed by the item's data, not its index. Data without an entry gets fixedHeight, so an empty map
// gives every measured item the same height.
std::map<ULONG_PTR, UINT> heightOfData;           // what WM_MEASUREITEM answers
UINT fixedHeight = 40;
std::vector<std::pair<int, int>> scrolls;  // code, position

// Window procedure of the "ListParent" class. It logs what the controls send up and answers the
// two owner-draw messages, which makes the tests' own parent the owner that decides row heights
// and colours.
LRESULT CALLBACK Parent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            commands.push_back({LOWORD(wParam), HIWORD(wParam)});
            return 0;
        case WM_MEASUREITEM: {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            measured.push_back(mis->itemID);
            auto h = heightOfData.find(mis->itemData);
            // The height goes back through the structure. The TRUE returned below only says that
            // the message was handled.
            mis->itemHeight = h != heightOfData.end() ? h->second : fixedHeight;
            return TRUE;
        }
        // The item's action and state are logged as sent. The row is then filled with one flat
        // colour, blue when selected and green otherwise, so a single pixel is enough to tell
        // which state a row was last drawn in.
        case WM_DRAWITEM: {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            drawn.push_back({dis->itemID, dis->itemAction, dis->itemState});
            HBRUSH b =
                CreateSolidBrush((dis->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : RGB(0, 255, 0));
            FillRect(dis->hDC, &dis->rcItem, b);
            DeleteObject(b);
            return TRUE;
        }
        case WM_VSCROLL:
        case WM_HSCROLL:
            // The position travels in the high 16 bits of wParam, and the cast to short restores
            // its sign: 0xFFF6 is logged as -10, not 65526.
            scrolls.push_back({LOWORD(wParam), static_cast<short>(HIWORD(wParam))});
            return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Packs client coordinates the way mouse messages carry them, x in the low word and y in the high
// word, 16 bits apiece.
LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}
// Passes the bare pointer, so the string has to live until the send returns. A temporary built
// inside the SendMessageA call does, since it lasts to the end of the full expression.
LPARAM Str(const char* s) {
    return reinterpret_cast<LPARAM>(s);
}

// LB_GETTEXT takes no buffer size, so the tests' strings must stay under 64 characters with their
// terminator. The buffer starts zeroed, so if nothing is copied the result is an empty string.
std::string ItemText(HWND list, int i) {
    char text[64] = {};
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    return text;
}

// Fixture shared by the tests below: a fresh machine, emptied logs and one visible parent window
// for the controls.
class Lists : public ::testing::Test {
protected:
    void SetUp() override {
        commands.clear();
        drawn.clear();
        measured.clear();
        heightOfData.clear();
        scrolls.clear();
        // A test may lean on this default: owner-drawn rows without an entry in heightOfData come
        // out 40 pixels high.
        fixedHeight = 40;
        WNDCLASSA wc{};
        wc.lpfnWndProc = Parent;
        wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
        wc.lpszClassName = "ListParent";
        // The class can still be registered from an earlier test in the same process, so that one
        // error counts as success. GetLastError is read only when the registration has failed.
        ASSERT_TRUE(RegisterClassA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
        // A popup without border or caption, placed at 0,0: its client area starts at the window's
        // corner. A child made at (10, 10) is therefore found at (10, 10) by PixelAt(parent, ...),
        // with no offset to add.
        parent = CreateWindowExA(0, "ListParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, HWND(),
                                 HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(parent);
    }
    // Creates a visible child from a rectangle given as left, top, right, bottom, not as a size.
    // For a child window the menu argument carries the control id, which later comes back in
    // WM_COMMAND. Without `in` the child goes into the fixture's parent. The check is EXPECT
    // because ASSERT can't be used in a function that returns a value.
    HWND Make(const char* cls, DWORD style, int id, RECT r, HWND in = HWND()) {
        HWND c = CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, in ? in : parent, HMENU(id),
                                 HINSTANCE(), nullptr);
        EXPECT_TRUE(c) << cls;
        return c;
    }
    // Reads one pixel of a top-level window's surface, in that surface's own coordinates. A failed
    // read is reported with its position and the test goes on.
    uint32_t PixelAt(HWND top, int x, int y) {
        uint32_t p = 0xFFFFFFFF;
        EXPECT_TRUE(user::ReadSurfacePixel(top, x, y, &p)) << x << "," << y;
        return p;
    }
    int Count(const RECT& r, uint32_t pixel) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += PixelAt(parent, x, y) == pixel;
        return n;
    }
    int Notifications(int id, int code) {
        int n = 0;
        for (auto c : commands) n += c == std::pair<int, int>{id, code};
        return n;
    }
    // A member, so it is constructed before SetUp makes the first window and destroyed after the
    // test body has ended.
    TestMachine machine;
    HWND parent;
};

TEST_F(Lists, ListBoxKeepsItsStrings) {
    // LBS_NOTIFY matters here: the list is able to notify, so the empty command log at the end
    // shows that messages from the program stay silent.
    HWND list = Make("ListBox", LBS_NOTIFY, 1, {10, 10, 150, 110});
    HWND sorted = Make("ListBox", LBS_SORT, 2, {160, 10, 300, 110});
    for (const char* s : {"Mains", "battery", "Alarm", "Cooling"}) {
        SendMessageA(list, LB_ADDSTRING, 0, Str(s));
        SendMessageA(sorted, LB_ADDSTRING, 0, Str(s));
    }
    // Index 1 pushes "battery" and what follows down by one. Index -1 appends, which gives 5 in a
    // list that had five items. With six items, 9 lies past the end and is refused, leaving the
    // list as it was.
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 1, Str("Standby")), 1);
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, -1, Str("Last")), 5);
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 9, Str("Far")), LB_ERR);
    std::vector<std::string> order, sortedOrder;
    for (int i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i)
        order.push_back(ItemText(list, i));
    for (int i = 0; i < SendMessageA(sorted, LB_GETCOUNT, 0, 0); ++i)
        sortedOrder.push_back(ItemText(sorted, i));
    EXPECT_EQ(order, (std::vector<std::string>{"Mains", "Standby", "battery", "Alarm", "Cooling",
                                               "Last"}));
    // Sorting ignores case. By plain byte values the lower-case "battery" would come last, after
    // "Mains".
    EXPECT_EQ(sortedOrder, (std::vector<std::string>{"Alarm", "battery", "Cooling", "Mains"}));

    struct Case {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;
    };
    // The cases run in order on one list and build on each other, so moving one changes the
    // answers after it. They start from Mains, Standby, battery, Alarm, Cooling, Last. An index of
    // 6 is past the end, and a refused LB_SETCURSEL leaves the old selection 4. Deleting Standby
    // moves Cooling, with its selection and its data 0x4242, from 4 to 3. Setting the selection to
    // -1 clears it and yet answers LB_ERR.
    for (Case c : {
             Case{LB_GETTEXTLEN, 1, 0, 7},
             Case{LB_GETTEXTLEN, 6, 0, LB_ERR},
             Case{LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Str("BATTERY"), 2},
             Case{LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Str("Batt"), LB_ERR},
             Case{LB_FINDSTRINGEXACT, 3, Str("mains"), 0},  // from after 3, round to the start
             Case{LB_GETCURSEL, 0, 0, LB_ERR},
             Case{LB_SETCURSEL, 4, 0, 4},
             Case{LB_GETCURSEL, 0, 0, 4},
             Case{LB_SETCURSEL, 6, 0, LB_ERR},
             Case{LB_GETCURSEL, 0, 0, 4},
             Case{LB_SETITEMDATA, 4, 0x4242, TRUE},
             Case{LB_GETITEMDATA, 4, 0, 0x4242},
             Case{LB_GETITEMDATA, 7, 0, LB_ERR},
             Case{LB_DELETESTRING, 1, 0, 5},  // the selection moves up with its item
             Case{LB_GETCURSEL, 0, 0, 3},
             Case{LB_GETITEMDATA, 3, 0, 0x4242},
             Case{LB_DELETESTRING, 3, 0, 4},  // the selected item goes: no selection
             Case{LB_GETCURSEL, 0, 0, LB_ERR},
             Case{LB_DELETESTRING, 4, 0, LB_ERR},
             Case{LB_SETCURSEL, static_cast<WPARAM>(-1), 0, LB_ERR},
             Case{LB_RESETCONTENT, 0, 0, 0},
             Case{LB_GETCOUNT, 0, 0, 0},
             Case{LB_GETTOPINDEX, 0, 0, 0},
         }) {
        EXPECT_EQ(SendMessageA(list, c.msg, c.wParam, c.lParam), c.answer)
            << std::hex << c.msg << " " << c.wParam;
    }
    EXPECT_TRUE(commands.empty());  // a program's changes are not notified
}

TEST_F(Lists, KeysAndClicksMoveTheSelectionAndScroll) {
    // 13-pixel items in an 80-pixel list: six fit.
    HWND list = Make("ListBox", LBS_NOTIFY | WS_VSCROLL, 7, {10, 10, 150, 88});
    for (int i = 0; i < 20; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, Str(("Item " + std::to_string(i)).c_str()));
    // The row height is read from the list, not written down, so the expected numbers below follow
    // the font. The assert also keeps the division from meeting a zero height.
    int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(h, 8);
    RECT client;
    GetClientRect(list, &client);
    int fit = client.bottom / h;
    struct Step {
        WPARAM key;
        int selected;
        int top;
    };
    // With six rows fitting: End selects 19 with row 14 on top, and Up to 18 needs no scroll.
    // After Home, Page Down first goes to the last row shown, 5, and from there a page less one
    // row on, to 10 with 5 on top. Page Up goes to the top row shown, 5, and the next Up scrolls
    // by one to 4.
    for (Step s : {Step{VK_DOWN, 0, 0}, Step{VK_DOWN, 1, 0}, Step{VK_END, 19, 20 - fit},
                   Step{VK_UP, 18, 20 - fit}, Step{VK_HOME, 0, 0}, Step{VK_NEXT, fit - 1, 0},
                   Step{VK_NEXT, 2 * fit - 2, fit - 1}, Step{VK_PRIOR, fit - 1, fit - 1},
                   Step{VK_UP, fit - 2, fit - 2}}) {
        // The log keeps growing through the loop, so a key's own notification is found by
        // comparing sizes: exactly one more entry per key.
        size_t before = commands.size();
        SendMessageA(list, WM_KEYDOWN, s.key, 0);
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), s.selected) << s.key;
        EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), s.top) << s.key;
        EXPECT_EQ(commands.size(), before + 1) << s.key;
        // The EXPECT above does not stop the test, and calling back() on an empty vector is
        // undefined.
        if (commands.size() > before) {
            EXPECT_EQ(commands.back(), (std::pair<int, int>{7, 1}));
        }
    }
    // The same key at the end changes nothing and says nothing.
    SendMessageA(list, WM_KEYDOWN, VK_END, 0);
    // The End key above did move the selection and was notified. Its entry is dropped so that the
    // log shows the Down alone.
    commands.clear();
    SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_TRUE(commands.empty());

    // A click on the third row shown, a double click on it.
    SendMessageA(list, LB_SETTOPINDEX, 5, 0);
    // Row 5 is on top, and y = 2h + 3 falls in the third row shown, so the click selects 5 + 2 =
    // 7.
    commands.clear();
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, At(20, 2 * h + 3));
    SendMessageA(list, WM_LBUTTONUP, 0, At(20, 2 * h + 3));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 7);
    SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, At(20, 2 * h + 3));
    SendMessageA(list, WM_LBUTTONUP, 0, At(20, 2 * h + 3));
    // The focus notification comes first, because the keys above were sent straight to the list
    // without giving it the focus. The double click adds no second LBN_SELCHANGE, since row 7 is
    // already selected.
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{
                            {7, LBN_SETFOCUS}, {7, LBN_SELCHANGE}, {7, LBN_DBLCLK}}));

    // The wheel: three lines a notch, up for a positive turn; the bar follows.
    SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 8);
    SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 8);  // half a notch waits
    // The second half completes the notch, and the list goes back three rows, from 8 to 5. This
    // holds only if the list keeps the remainder between messages.
    SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 5);
    // The bar counts rows, not pixels: the range is 0 to the last index, and the page is the
    // number of rows that fit. Its highest position is then 19 - fit + 1, the same 20 - fit that
    // End gave as the top row.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si));
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 19);
    EXPECT_EQ(si.nPage, static_cast<UINT>(fit));
    EXPECT_EQ(si.nPos, 5);

    // Its own bar: the arrow at the bottom, a page below the thumb.
    int barX = client.right - 8;
    // The click goes to the list in client coordinates, so the list itself has to recognise its
    // bar at the right edge. A press on the bottom arrow moves one row, from 5 to 6.
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, At(barX, client.bottom - 4));
    SendMessageA(list, WM_LBUTTONUP, 0, At(barX, client.bottom - 4));
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 6);
    // The new position travels in the high word beside the code. The list acts on it and sets its
    // bar to match, which the two checks below compare.
    SendMessageA(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 12), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 12);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 12);
    SendMessageA(list, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 20 - fit);
}

TEST_F(Lists, OwnerDrawnFixedItemsWithoutStrings) {
    HWND list = Make("ListBox", LBS_OWNERDRAWFIXED | LBS_NOTIFY, 3, {10, 10, 150, 130});
    // A fixed-height list asks for its one height while it is being created, before it has items.
    // The map is empty, so Parent answers 40, and three rows fill the 120 pixels.
    EXPECT_EQ(measured, (std::vector<UINT>{0}));  // once, when made
    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), 40);
    // Without LBS_HASSTRINGS the lParam is not read as text: the value itself becomes the item's
    // data.
    for (ULONG_PTR data : {0x1001u, 0x1002u, 0x1003u, 0x1004u})
        SendMessageA(list, LB_ADDSTRING, 0, static_cast<LPARAM>(data));
    EXPECT_EQ(measured.size(), 1u);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 2, 0), 0x1003);
    // For such a list the "text" is the stored value, so the length is that of a ULONG_PTR and
    // LB_GETTEXT copies the raw value into the buffer. LB_FINDSTRINGEXACT likewise compares
    // values, not strings.
    EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 2, 0), static_cast<LRESULT>(sizeof(ULONG_PTR)));
    ULONG_PTR back = 0;
    SendMessageA(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(&back));
    EXPECT_EQ(back, 0x1003u);
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), 0x1004), 3);
    RECT r{};
    // Item 2 spans 2 * 40 = 80 to 120 and the whole client width, 150 - 10 = 140.
    EXPECT_EQ(SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)), LB_OKAY);
    EXPECT_EQ(r.top, 80);
    EXPECT_EQ(r.bottom, 120);
    EXPECT_EQ(r.right, 140);

    // Adding items has drawn nothing so far; the drawing waits for the paint message that Pump
    // lets through. The fourth item starts at 120, just below the client area, and gets no draw
    // message.
    Pump();  // the first paint: every item shown, drawn whole
    EXPECT_EQ(drawn, (std::vector<std::tuple<UINT, UINT, UINT>>{
                         {0, ODA_DRAWENTIRE, 0}, {1, ODA_DRAWENTIRE, 0}, {2, ODA_DRAWENTIRE, 0}}));
    // Selection and focus changes are drawn at once, item by item.
    struct Step {
        const char* what;
        std::vector<std::tuple<UINT, UINT, UINT>> draws;
        std::vector<std::pair<int, int>> notified;
    };
    // Turns a step's name into its action, so the same word drives the step and labels its
    // failures.
    auto act = [&](const char* what) {
        std::string w = what;
        if (w == "focus") SetFocus(list);
        if (w == "select 1") SendMessageA(list, LB_SETCURSEL, 1, 0);
        if (w == "down") SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
        if (w == "click 0") SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
        if (w == "unfocus") SetFocus(parent);
    };
    // The steps follow one another, each starting from the selection and focus the last one left.
    // With nothing selected the focus mark sits on item 0. Selecting item 1 first removes that
    // mark, then draws item 1 with both states, and tells the parent nothing because the program
    // did it. Down and the click draw the old item before the new one and do notify. Losing the
    // focus keeps the selection.
    for (const Step& s : {
             Step{"focus", {{0, ODA_FOCUS, ODS_FOCUS}}, {{3, LBN_SETFOCUS}}},
             Step{"select 1", {{0, ODA_FOCUS, 0}, {1, ODA_SELECT, ODS_SELECTED | ODS_FOCUS}}, {}},
             Step{"down",
                  {{1, ODA_SELECT, 0}, {2, ODA_SELECT, ODS_SELECTED | ODS_FOCUS}},
                  {{3, LBN_SELCHANGE}}},
             Step{"click 0",
                  {{2, ODA_SELECT, 0}, {0, ODA_SELECT, ODS_SELECTED | ODS_FOCUS}},
                  {{3, LBN_SELCHANGE}}},
             Step{"unfocus", {{0, ODA_FOCUS, ODS_SELECTED}}, {{3, LBN_KILLFOCUS}}},
         }) {
        drawn.clear();
        commands.clear();
        act(s.what);
        EXPECT_EQ(drawn, s.draws) << s.what;
        // Keeps this list's own notifications, so an entry from another control id could not upset
        // the comparison.
        std::vector<std::pair<int, int>> mine;
        for (auto c : commands)
            if (c.first == 3) mine.push_back(c);
        EXPECT_EQ(mine, s.notified) << s.what;
    }
    // The "click 0" step left the button down, so it is released here before the pixels are read.
    SendMessageA(list, WM_LBUTTONUP, 0, At(10, 10));
    Pump();
    // What the owner drew is what the window shows: the selected item blue.
    EXPECT_EQ(PixelAt(parent, 20, 20), Pixel(RGB(0, 0, 255)));
    // The list starts at y = 10 in the parent, so item 1 covers 50 to 90 and this point lies
    // inside it, drawn green.
    EXPECT_EQ(PixelAt(parent, 20, 60), Pixel(RGB(0, 255, 0)));
}

TEST_F(Lists, VariableHeightsAndTheChildrenThatLiveInTheList) {
    // Rows as a settings page has them: a header, hidden rows of 0 and 1, rows with controls.
    const std::vector<UINT> heights{20, 0, 1, 34, 58, 60, 122, 20};
    // Must be filled before the items are added: a variable-height list asks for each height as
    // the item arrives, with the item's data in the message.
    for (size_t i = 0; i < heights.size(); ++i) heightOfData[0x100 + i] = heights[i];
    HWND list = Make("ListBox", LBS_OWNERDRAWVARIABLE | WS_VSCROLL, 4, {10, 10, 210, 210});
    for (size_t i = 0; i < heights.size(); ++i)
        SendMessageA(list, LB_ADDSTRING, 0, static_cast<LPARAM>(0x100 + i));
    EXPECT_EQ(measured, (std::vector<UINT>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Running sum of the heights. It puts row 3 at 21, row 4 at 55, row 5 at 113, row 6 at 173 and
    // row 7 at 295, numbers that the scrolling checks below rest on.
    int y = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        RECT r{};
        ASSERT_EQ(SendMessageA(list, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)), LB_OKAY);
        EXPECT_EQ(r.top, y) << i;
        EXPECT_EQ(r.bottom - r.top, static_cast<int>(heights[i])) << i;
        EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, i, 0), static_cast<LRESULT>(heights[i]));
        y += heights[i];
    }
    // Heights set later, the extremes among them.
    struct Case {
        WPARAM index;
        int height;
        LRESULT answer;
    };
    // Swaps the heights of the two hidden rows, tries a height above 255 and an index without an
    // item, then swaps them back. The rows must end with the heights they began with, since the
    // positions below are reckoned from them.
    for (Case c : {Case{1, 1, LB_OKAY}, Case{2, 0, LB_OKAY}, Case{1, 256, LB_ERR},
                   Case{8, 20, LB_ERR}, Case{1, 0, LB_OKAY}, Case{2, 1, LB_OKAY}})
        EXPECT_EQ(SendMessageA(list, LB_SETITEMHEIGHT, c.index, MAKELPARAM(c.height, 0)), c.answer)
            << c.index << " " << c.height;
    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 1, 0), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 2, 0), 1);

    // A slider-like child placed on row 3, a check box on row 4.
    RECT row3{}, row4{};
    SendMessageA(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&row3));
    SendMessageA(list, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&row4));
    HWND button =
        Make("Button", BS_PUSHBUTTON, 4112, {100, row3.top + 5, 180, row3.top + 28}, list);
    HWND check =
        Make("Button", BS_AUTOCHECKBOX, 4113, {100, row4.top + 5, 180, row4.top + 25}, list);
    // Gives a child's top edge in the list's client coordinates. The way leads through the screen
    // because GetWindowRect answers in screen coordinates. The result is negative for a child
    // scrolled out above the list.
    auto topOf = [&](HWND child) {
        RECT r;
        GetWindowRect(child, &r);
        POINT p{r.left, r.top};
        ScreenToClient(list, &p);
        return p.y;
    };
    // Scrolling moves them with the rows: by the heights of the rows scrolled past.
    SendMessageA(list, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 1);
    EXPECT_EQ(topOf(button), row3.top + 5 - 20);
    // Rows 0 to 3 are now above the top: 20 + 0 + 1 + 34 = 55. The button ends at -29, out of
    // sight, and the check box at 60 - 55 = 5.
    SendMessageA(list, LB_SETTOPINDEX, 4, 0);
    EXPECT_EQ(topOf(button), row3.top + 5 - 55);
    EXPECT_EQ(topOf(check), 5);
    // Even with uneven rows the bar's position is a row index: 4 of 0 to 7, not 55 pixels.
    SCROLLINFO si{sizeof si, SIF_POS | SIF_RANGE, 0, 0, 0, 0, 0};
    GetScrollInfo(list, SB_VERT, &si);
    EXPECT_EQ(si.nPos, 4);
    EXPECT_EQ(si.nMax, 7);
    // A notch turns one row when no more than two rows fit.
    SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 3);
    EXPECT_EQ(topOf(check), row4.top + 5 - 21);
    // The child takes clicks and tells the list, its parent.
    SendMessageA(check, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Back to the top, so the children stand at the places they were created at. What the
    // scrolling drew is then dropped, and the log holds just the draws that Pump brings.
    SendMessageA(list, LB_SETTOPINDEX, 0, 0);
    drawn.clear();
    Pump();
    // The rows shown are drawn by the owner (the hidden rows of 0 and 1 pixels too where they
    // have a pixel), and the children over them.
    std::vector<UINT> items;
    for (auto d : drawn) items.push_back(std::get<0>(d));
    // Row 1 has no height and gets no draw, while row 2 with its single pixel does. Row 6 starts
    // at 173 and is partly shown; row 7 starts at 295, outside the list.
    EXPECT_EQ(items, (std::vector<UINT>{0, 2, 3, 4, 5, 6}));
    EXPECT_EQ(PixelAt(parent, 20, 15), Pixel(RGB(0, 255, 0)));  // row 0's owner drawing
    // The list's offset of 10 is added to both coordinates, since the pixel is read from the
    // parent's surface. The point is on the button's top line, two pixels in from its left edge.
    EXPECT_EQ(PixelAt(parent, 10 + 100 + 2, 10 + row3.top + 5), Pixel(RGB(0, 60, 116)))
        << "the button's rim over row 3";
    KeepSurface(parent, "lists-ownerdraw-variable");
    // The button is a child of the list, not of the test's parent, so it has to go with the list.
    DestroyWindow(list);
    EXPECT_FALSE(IsWindow(button));
}

TEST_F(Lists, ScrollBarSendsTheCodesOfWhatTheMouseDoes) {
    HWND bar = Make("ScrollBar", SBS_VERT, 9, {300, 10, 316, 210});
    // The highest position the thumb can reach is 99 - 20 + 1 = 80, not 99, because the page takes
    // up the end of the range.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 0, 0};
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), 0);
    // Thumb: 168 px of track, a page of 20 in 100 -> 33 px at the top of the track.
    struct Step {
        UINT msg;
        int y;
        std::vector<std::pair<int, int>> codes;
    };
    // The arrows take 16 pixels at either end of the 200, and the thumb covers 16 to 49. So 5 and
    // 195 hit arrows, 150 the track below the thumb, and 20 the thumb. The thumb can travel 168 -
    // 33 = 135 pixels over 80 positions, so 42 pixels give 42 * 80 / 135 = 24.9, rounded to 25. At
    // y = 400 the pointer is far past the end and the position stops at 80.
    for (Step s : {
             Step{WM_LBUTTONDOWN, 5, {{SB_LINEUP, 0}}},
             Step{WM_LBUTTONUP, 5, {{SB_ENDSCROLL, 0}}},
             Step{WM_LBUTTONDOWN, 195, {{SB_LINEDOWN, 0}}},
             Step{WM_LBUTTONUP, 195, {{SB_ENDSCROLL, 0}}},
             Step{WM_LBUTTONDOWN, 150, {{SB_PAGEDOWN, 0}}},
             Step{WM_LBUTTONUP, 150, {{SB_ENDSCROLL, 0}}},
             Step{WM_LBUTTONDOWN, 20, {}},                        // the thumb taken
             Step{WM_MOUSEMOVE, 20 + 42, {{SB_THUMBTRACK, 25}}},  // 42 of 135 px: 25 of 80
             Step{WM_MOUSEMOVE, 400, {{SB_THUMBTRACK, 80}}},
             Step{WM_LBUTTONUP, 400, {{SB_THUMBPOSITION, 80}, {SB_ENDSCROLL, 0}}},
         }) {
        scrolls.clear();
        // A button-up message no longer carries the left button's flag, while the presses and the
        // drag moves do.
        SendMessageA(bar, s.msg, s.msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, At(8, s.y));
        EXPECT_EQ(scrolls, s.codes) << s.msg << " at " << s.y;
    }
    // While tracking the position stays until the program sets it; the track position moves.
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, At(8, 20));
    EXPECT_EQ(GetCapture(), bar);  // the drag follows the mouse outside the bar
    SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, At(8, 62));
    SCROLLINFO track{sizeof track, SIF_POS | SIF_TRACKPOS, 0, 0, 0, 0, 0};
    // The two fields are told apart here: nPos is what the program last set, nTrackPos is where
    // the thumb is being dragged.
    GetScrollInfo(bar, SB_CTL, &track);
    EXPECT_EQ(track.nPos, 0);
    EXPECT_EQ(track.nTrackPos, 25);
    SendMessageA(bar, WM_LBUTTONUP, 0, At(8, 62));
    EXPECT_FALSE(GetCapture());
    // Keys.
    scrolls.clear();
    // A key press sends its code and SB_ENDSCROLL together, without waiting for the key to be
    // released.
    SendMessageA(bar, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(scrolls, (std::vector<std::pair<int, int>>{{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    // Disabled arrows do nothing.
    EXPECT_TRUE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_UP));
    // The second call answers FALSE because the arrow is already disabled and nothing changes.
    EXPECT_FALSE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_UP));
    scrolls.clear();
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, At(8, 5));
    EXPECT_TRUE(scrolls.empty());
}

TEST_F(Lists, ScrollInfoKeepsThePositionInTheRange) {
    struct Case {
        SCROLLINFO set;
        int answer;
        int min, max;
        UINT page;
        int pos;
    };
    // A scroll bar control and a window's own vertical bar go through the same cases and must give
    // the same numbers.
    for (int bar : {SB_CTL, SB_VERT}) {
        HWND target = bar == SB_CTL ? Make("ScrollBar", SBS_HORZ, 10, {10, 250, 210, 266})
                                    : Make("Static", WS_VSCROLL, 11, {10, 10, 100, 100});
        // Each case changes the state the last one left; fields outside the mask are kept. The
        // position is held between nMin and nMax - page + 1. Setting 70 in 0..50 gives 50, a page
        // of 11 pulls that to 50 - 11 + 1 = 40, and a page of 90 is cut to the 51 positions there
        // are, leaving only 0. With -10..10, a position of -20 becomes -10.
        for (Case c : {
                 Case{{sizeof(SCROLLINFO), SIF_RANGE, 0, 50, 0, 0, 0}, 0, 0, 50, 0, 0},
                 Case{{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 70, 0}, 50, 0, 50, 0, 50},
                 Case{{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 11, 0, 0}, 40, 0, 50, 11, 40},
                 Case{{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 90, 0, 0}, 0, 0, 50, 51, 0},
                 Case{{sizeof(SCROLLINFO), SIF_ALL, -10, 10, 5, -20, 0}, -10, -10, 10, 5, -10},
                 Case{{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 3, 0}, 3, -10, 10, 5, 3},
             }) {
            // The answer is the position after the limits have been applied, not the one asked
            // for.
            EXPECT_EQ(SetScrollInfo(target, bar, &c.set, FALSE), c.answer) << bar;
            SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
            ASSERT_TRUE(GetScrollInfo(target, bar, &got));
            EXPECT_EQ(std::make_tuple(got.nMin, got.nMax, got.nPage, got.nPos),
                      std::make_tuple(c.min, c.max, c.page, c.pos))
                << bar;
        }
        // SetScrollPos, unlike SetScrollInfo, answers with the previous position: the 3 from the
        // last case.
        EXPECT_EQ(SetScrollPos(target, bar, 7, FALSE), 3);
        EXPECT_EQ(GetScrollPos(target, bar), 6);  // 10 - 5 + 1: the page's last place
        EXPECT_TRUE(SetScrollRange(target, bar, 0, 200, FALSE));
        // Start values outside the expected result, so a call that leaves them unwritten can't
        // pass.
        int lo = -1, hi = -1;
        EXPECT_TRUE(GetScrollRange(target, bar, &lo, &hi));
        EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(0, 200));
    }
    HWND plain = Make("Static", 0, 12, {10, 10, 50, 50});
    // Showing or hiding a standard bar is seen in the window's style bits, and SB_BOTH clears the
    // two of them at once.
    EXPECT_TRUE(ShowScrollBar(plain, SB_VERT, TRUE));
    EXPECT_TRUE(GetWindowLongPtrA(plain, GWL_STYLE) & WS_VSCROLL);
    EXPECT_TRUE(ShowScrollBar(plain, SB_BOTH, FALSE));
    EXPECT_FALSE(GetWindowLongPtrA(plain, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
    SCROLLINFO none{sizeof none, SIF_POS, 0, 0, 0, 0, 0};
    // Failure cases: a handle that belongs to no window, and a range 0x10000 wide, which is
    // refused while 0 to 200 was accepted above.
    EXPECT_FALSE(GetScrollInfo(HWND(0x7777), SB_VERT, &none));
    EXPECT_FALSE(SetScrollRange(plain, SB_VERT, 0, 0x10000, FALSE));
}

TEST_F(Lists, DropDownListChoosesByKeysAndByTheMouse) {
    HWND combo = Make("ComboBox", CBS_DROPDOWNLIST, 20, {10, 10, 160, 130});
    RECT w;
    GetWindowRect(combo, &w);
    // Taken from the window rectangle, since the closed control is just its field, although 120
    // pixels were asked for.
    int field = w.bottom - w.top;
    EXPECT_LT(field, 30);  // the field's height; the template's height is for the drop
    struct Case {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;
    };
    // The cases build on each other. Inserting "Always" at 0 gives Always, Mains, Battery, and
    // "Never" becomes 3. Item 2, "Battery", is chosen. Deleting item 0 leaves three items and
    // moves the choice to 1 along with its string.
    for (Case c : {
             Case{CB_ADDSTRING, 0, Str("Mains"), 0},
             Case{CB_ADDSTRING, 0, Str("Battery"), 1},
             Case{CB_INSERTSTRING, 0, Str("Always"), 0},
             Case{CB_ADDSTRING, 0, Str("Never"), 3},
             Case{CB_GETCOUNT, 0, 0, 4},
             Case{CB_GETCURSEL, 0, 0, CB_ERR},
             Case{CB_SETCURSEL, 2, 0, 2},
             Case{CB_GETLBTEXTLEN, 2, 0, 7},
             Case{CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Str("never"), 3},
             Case{CB_SETITEMDATA, 3, 99, TRUE},
             Case{CB_GETITEMDATA, 3, 0, 99},
             Case{CB_DELETESTRING, 0, 0, 3},
             Case{CB_GETCURSEL, 0, 0, 1},
             Case{CB_GETDROPPEDSTATE, 0, 0, FALSE},
         })
        EXPECT_EQ(SendMessageA(combo, c.msg, c.wParam, c.lParam), c.answer) << std::hex << c.msg;
    char text[32] = {};
    SendMessageA(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Never");
    // The control's window text is the chosen item's string, "Battery" at index 1, not the last
    // text fetched.
    GetWindowTextA(combo, text, sizeof text);
    EXPECT_STREQ(text, "Battery");
    EXPECT_TRUE(commands.empty());

    // Keys while closed change the choice at once; F4 and Alt+Down drop the list.
    SendMessageA(combo, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageA(combo, WM_KEYDOWN, VK_DOWN, 0);  // already the last
    SendMessageA(combo, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(commands,
              (std::vector<std::pair<int, int>>{{20, CBN_SELCHANGE}, {20, CBN_SELCHANGE}}));
    commands.clear();
    SendMessageA(combo, WM_KEYDOWN, VK_F4, 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{20, CBN_DROPDOWN}}));
    // The list is a top-level window just below the field, as tall as the rest of the drop.
    HWND list = FindWindowA("ComboLBox", nullptr);
    ASSERT_TRUE(list);
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_FALSE(GetWindowLongPtrA(list, GWL_STYLE) & WS_CHILD);
    RECT lw;
    GetWindowRect(list, &lw);
    EXPECT_EQ(lw.left, w.left);
    EXPECT_EQ(lw.top, w.bottom);
    EXPECT_EQ(lw.bottom - lw.top, 120 - field);
    // Down and Escape: back to what it was, no change told.
    SendMessageA(combo, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageA(combo, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{
                            {20, CBN_DROPDOWN}, {20, CBN_SELENDCANCEL}, {20, CBN_CLOSEUP}}));
    // Alt+Down, Up, Enter: chosen.
    commands.clear();
    // Bit 29 of lParam says that Alt is held down, as it is in a real Alt+Down, which arrives as
    // WM_SYSKEYDOWN.
    SendMessageA(combo, WM_SYSKEYDOWN, VK_DOWN, 1 << 29);
    SendMessageA(combo, WM_KEYDOWN, VK_UP, 0);
    SendMessageA(combo, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    // The order matters to a parent: the choice is accepted, the list closes, and only then is the
    // change told. Up while dropped adds no notification of its own.
    EXPECT_EQ(commands,
              (std::vector<std::pair<int, int>>{
                  {20, CBN_DROPDOWN}, {20, CBN_SELENDOK}, {20, CBN_CLOSEUP}, {20, CBN_SELCHANGE}}));
    // The mouse: a click on the field drops, a click on the third item chooses it.
    commands.clear();
    SendMessageA(combo, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    SendMessageA(combo, WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_TRUE(IsWindowVisible(list));
    int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    // The mouse message goes to the dropped list's window in its own client coordinates. 2h + 2
    // lies in the third row, index 2.
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 2 * h + 2));
    SendMessageA(list, WM_LBUTTONUP, 0, At(5, 2 * h + 2));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    // CBN_SETFOCUS leads, because the keys before were sent straight to the combo and this click
    // is what gives it the focus.
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{20, CBN_SETFOCUS},
                                                          {20, CBN_DROPDOWN},
                                                          {20, CBN_SELENDOK},
                                                          {20, CBN_CLOSEUP},
                                                          {20, CBN_SELCHANGE}}));
    // CB_SHOWDROPDOWN; CB_RESETCONTENT.
    EXPECT_TRUE(SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0));
    EXPECT_TRUE(IsWindowVisible(list));
    // Lets the field and the dropped list paint before their surfaces are kept and read.
    Pump();
    KeepSurface(parent, "lists-combo-field");
    KeepSurface(list, "lists-combo-dropped");
    // The chosen item is highlighted in the dropped list.
    uint32_t p = 0;
    // The dropped list is a top-level window with a surface of its own, so the pixel is read from
    // the list and not from the parent. The point is half way down the third row, the item chosen
    // by the click.
    ASSERT_TRUE(user::ReadSurfacePixel(list, 10, 2 * h + h / 2, &p));
    EXPECT_EQ(p, Pixel(GetSysColor(COLOR_HIGHLIGHT)));
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_EQ(SendMessageA(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
    // With the items gone nothing is chosen, so the field's text is empty too.
    GetWindowTextA(combo, text, sizeof text);
    EXPECT_STREQ(text, "");
    // The dropped list is not a child of the combo, yet it must not outlive it.
    DestroyWindow(combo);
    EXPECT_FALSE(IsWindow(list));
}

// Dialog procedure that answers TRUE to WM_INITDIALOG, which lets the dialog manager set the first
// focus, and FALSE to the rest, which leaves them to the default handling.
INT_PTR CALLBACK Quiet(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG;
}

TEST_F(Lists, ADialogWithAListAComboAndABarAsDrawn) {
    HWND dlg = CreateDialogParamA(HINSTANCE(), MAKEINTRESOURCE(IDD_LISTS), HWND(), Quiet, 0);
    ASSERT_TRUE(dlg);
    HWND list = GetDlgItem(dlg, IDC_LISTS_LIST), combo = GetDlgItem(dlg, IDC_LISTS_COMBO);
    HWND bar = GetDlgItem(dlg, IDC_LISTS_BAR);
    ASSERT_TRUE(list && combo && bar);
    for (const char* s : {"Always on", "Presentation", "Portable", "Max battery"}) {
        SendMessageA(list, LB_ADDSTRING, 0, Str(s));
        SendMessageA(combo, CB_ADDSTRING, 0, Str(s));
    }
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    SendMessageA(combo, CB_SETCURSEL, 2, 0);
    // The range goes first, because a position is cut to the range in force when it is set.
    SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
    SetScrollPos(bar, SB_CTL, 5, TRUE);
    // The drop's height is the template's 60 units.
    RECT dropped;
    SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    RECT units{0, 0, 0, 60};
    // Turns the 60 vertical dialog units into pixels with this dialog's own font, so the
    // comparison holds whatever the font's size.
    MapDialogRect(dlg, &units);
    EXPECT_EQ(dropped.bottom - dropped.top, units.bottom);
    ShowWindow(dlg, SW_SHOW);
    Pump();
    KeepSurface(dlg, "lists-dialog");
    // The selected row of the list in the highlight colour, with white text in it.
    RECT lr;
    // The list's corner is taken to the dialog's client coordinates, by way of the screen.
    GetWindowRect(list, &lr);
    POINT at{lr.left, lr.top};
    ScreenToClient(dlg, &at);
    RECT dw, dc;
    GetWindowRect(dlg, &dw);
    GetClientRect(dlg, &dc);
    POINT origin{0, 0};
    ClientToScreen(dlg, &origin);
    // The surface covers the whole dialog window with its frame and caption, while `at` counts
    // from the client area. This is the distance between the two origins.
    int ox = origin.x - dw.left, oy = origin.y - dw.top;  // the client area in the surface
    int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    int highlight = 0, white = 0;
    // Scans the second row, index 1, which was selected above: h lines, starting one pixel in from
    // the list's window corner, and 58 columns across.
    for (int y = at.y + 1 + h; y < at.y + 1 + 2 * h; ++y)
        for (int x = at.x + 2; x < at.x + 60; ++x) {
            uint32_t p = 0;
            user::ReadSurfacePixel(dlg, ox + x, oy + y, &p);
            highlight += p == Pixel(GetSysColor(COLOR_HIGHLIGHT));
            white += p == Pixel(GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
    // Lower bounds instead of exact counts, since the number of text pixels depends on the glyphs.
    // Both colours must be present: the highlight as background and the highlight text colour in
    // the letters.
    EXPECT_GT(highlight, 200);
    EXPECT_GT(white, 10);
    DestroyWindow(dlg);
}

int okPressed = 0;
// Counts the WM_COMMAND messages for IDOK, so a test can tell whether Enter reached the default
// button or was used up by a control. Other messages are answered as in Quiet.
INT_PTR CALLBACK CountsOk(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) ++okPressed;
    return msg == WM_INITDIALOG;
}

TEST_F(Lists, TheDialogManagerLeavesArrowsAndTheDropsKeysToTheLists) {
    HWND dlg = CreateDialogParamA(HINSTANCE(), MAKEINTRESOURCE(IDD_LISTS), HWND(), CountsOk, 0);
    ASSERT_TRUE(dlg);
    HWND list = GetDlgItem(dlg, IDC_LISTS_LIST), combo = GetDlgItem(dlg, IDC_LISTS_COMBO);
    for (const char* s : {"One", "Two", "Three"}) {
        SendMessageA(list, LB_ADDSTRING, 0, Str(s));
        SendMessageA(combo, CB_ADDSTRING, 0, Str(s));
    }
    ShowWindow(dlg, SW_SHOW);
    // The focus is set by hand, so the key sequence starts in the list whichever control the
    // dialog would have chosen.
    SetFocus(list);
    struct Case {
        std::vector<std::string> keys;
        int focus;
        int listSel, comboSel;
        bool dropped;
        int ok;
    };
    // One continuous session: the selections, the focus and the count of OK presses carry over
    // from case to case, and -1 means nothing chosen. Arrows move inside the control with the
    // focus, and Tab moves between controls. Enter on the dropped list takes item 2 and leaves the
    // count at 0; Esc puts 2 back after Up and keeps the dialog open. Only the Enter on the closed
    // combo raises the count to 1.
    for (const Case& c : {
             Case{{"Down", "Down"}, IDC_LISTS_LIST, 1, -1, false, 0},
             Case{{"Up"}, IDC_LISTS_LIST, 0, -1, false, 0},
             Case{{"Tab"}, IDC_LISTS_COMBO, 0, -1, false, 0},
             Case{{"Down", "Down"}, IDC_LISTS_COMBO, 0, 1, false, 0},
             Case{{"Alt+Down"}, IDC_LISTS_COMBO, 0, 1, true, 0},
             Case{{"Down", "Enter"}, IDC_LISTS_COMBO, 0, 2, false, 0},  // the drop takes Enter
             Case{{"Alt+Down", "Up", "Esc"}, IDC_LISTS_COMBO, 0, 2, false, 0},
             Case{{"Enter"}, IDC_LISTS_COMBO, 0, 2, false, 1},  // closed: the default button
             Case{{"Shift+Tab"}, IDC_LISTS_LIST, 0, 2, false, 1},
         }) {
        // The keys go in through the dialog, not straight to a control, so the dialog manager has
        // its chance to take them first.
        PressKeys(dlg, c.keys);
        std::string keys;
        for (const std::string& k : c.keys) keys += k + " ";
        EXPECT_EQ(FocusId(), c.focus) << keys;
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), c.listSel) << keys;
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), c.comboSel) << keys;
        EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), c.dropped) << keys;
        EXPECT_EQ(okPressed, c.ok) << keys;
    }
    DestroyWindow(dlg);
}

TEST_F(Lists, AListShowsWholeRowsUnlessToldNotTo) {
    int h = 0;
    {
        // A throwaway list that tells the row height, so the cases can be written in rows instead
        // of pixels of a certain font.
        HWND probe = Make("ListBox", LBS_NOINTEGRALHEIGHT, 30, {0, 0, 50, 50});
        h = static_cast<int>(SendMessageA(probe, LB_GETITEMHEIGHT, 0, 0));
        DestroyWindow(probe);
    }
    ASSERT_GT(h, 0);
    struct Case {
        DWORD style;
        int made;  // client height asked for
        int shown;
    };
    // A list is cut down to whole rows: 5h + 7 becomes 5h, with or without a scroll bar. A list
    // lower than one row keeps its h - 2, since rounding would leave nothing. Fixed owner-drawn
    // rows use Parent's 40, so 130 becomes 3 * 40 = 120. With variable heights there is no single
    // row height to round to, and 130 stays.
    for (Case c : {Case{0, 5 * h + 7, 5 * h}, Case{LBS_NOINTEGRALHEIGHT, 5 * h + 7, 5 * h + 7},
                   Case{WS_VSCROLL, 3 * h + 1, 3 * h}, Case{0, h - 2, h - 2},
                   Case{LBS_OWNERDRAWFIXED, 130, 120},  // rows of 40
                   Case{LBS_OWNERDRAWVARIABLE, 130, 130}}) {
        HWND list = Make("ListBox", c.style, 31, {10, 10, 150, 10 + c.made});
        RECT r;
        // These lists have no border, so the client height can be compared directly with the
        // height asked for.
        GetClientRect(list, &r);
        EXPECT_EQ(r.bottom, c.shown) << std::hex << c.style << " " << c.made;
        // Destroyed within the loop, so the next list can take the same id and place.
        DestroyWindow(list);
    }
}

}  // namespace
}  // namespace qw::test
