// Window rectangles: where CreateWindowEx puts a window, the client area its
// frame leaves, SetWindowPos and its messages in Windows' order, the point
// mappings, and the same seen and done from another process.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <winerror.h>
#include <winuser.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BootedMachine.h"
#include "Peer.h"
#include "testsupport/LastError.h"
#include "testsupport/MessageRecorder.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

MessageRecorder* recorder = nullptr;
std::optional<POINT> maxTrack;         // what the window answers WM_GETMINMAXINFO with
std::optional<POINT> forcedPosition;   // what it makes of WM_WINDOWPOSCHANGING
std::optional<CREATESTRUCTA> created;  // what WM_CREATE told it

LRESULT CALLBACK Placed(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (recorder != nullptr) recorder->Record(hwnd, msg, wp, lp);
    if (msg == WM_CREATE) created = *reinterpret_cast<const CREATESTRUCTA*>(lp);
    if (msg == WM_GETMINMAXINFO && maxTrack)
        reinterpret_cast<MINMAXINFO*>(lp)->ptMaxTrackSize = *maxTrack;
    if (msg == WM_WINDOWPOSCHANGING && forcedPosition) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        pos->x = forcedPosition->x;
        pos->y = forcedPosition->y;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

std::string Show(const RECT& r) {
    std::ostringstream out;
    out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return out.str();
}

RECT WindowRect(HWND hwnd) {
    RECT r{-1, -1, -1, -1};
    EXPECT_TRUE(GetWindowRect(hwnd, &r));
    return r;
}

RECT ClientRect(HWND hwnd) {
    RECT r{-1, -1, -1, -1};
    EXPECT_TRUE(GetClientRect(hwnd, &r));
    return r;
}

// The client rectangle in screen coordinates.
RECT ClientOnScreen(HWND hwnd) {
    RECT r = ClientRect(hwnd);
    POINT p{0, 0};
    EXPECT_TRUE(ClientToScreen(hwnd, &p));
    return RECT{p.x, p.y, p.x + r.right, p.y + r.bottom};
}

class Geometry : public ::testing::Test {
protected:
    void SetUp() override {
        recorder = &received;
        maxTrack.reset();
        forcedPosition.reset();
        created.reset();
        WNDCLASSA wc{};
        wc.lpfnWndProc = Placed;
        wc.lpszClassName = "Placed";
        ASSERT_NE(RegisterClassA(&wc), 0);
        parent = Make(WS_POPUP | WS_BORDER, 0, 100, 50, 300, 200);
        ASSERT_TRUE(parent);
        received.Clear();
    }
    void TearDown() override { recorder = nullptr; }

    HWND Make(DWORD style, DWORD exStyle, int x, int y, int cx, int cy, HWND owner = HWND()) {
        return CreateWindowExA(exStyle, "Placed", "placed", style, x, y, cx, cy, owner, HMENU(),
                               HINSTANCE(), nullptr);
    }

    TestMachine machine;
    MessageRecorder received;
    HWND parent;  // a bordered popup at (100,50), 300 by 200: its client area starts at (101,51)
};

struct Placement {
    const char* what;
    DWORD style;
    DWORD exStyle;
    bool child;  // of the bordered popup
    int x, y, cx, cy;
    RECT window;  // screen coordinates
    RECT client;  // screen coordinates
};

TEST_F(Geometry, CreationPlacesTheWindowAndLeavesTheClientAreaItsFrameAllows) {
    const Placement cases[] = {
        {"a sizing frame and a caption",
         WS_OVERLAPPEDWINDOW,
         0,
         false,
         10,
         20,
         300,
         200,
         {10, 20, 310, 220},
         {14, 43, 306, 216}},
        {"a fixed frame and a caption",
         WS_OVERLAPPED | WS_CAPTION,
         0,
         false,
         0,
         0,
         200,
         100,
         {0, 0, 200, 100},
         {3, 22, 197, 97}},
        {"a bare popup", WS_POPUP, 0, false, 5, 6, 50, 40, {5, 6, 55, 46}, {5, 6, 55, 46}},
        {"a border and a client edge",
         WS_POPUP | WS_BORDER,
         WS_EX_CLIENTEDGE,
         false,
         0,
         0,
         40,
         40,
         {0, 0, 40, 40},
         {3, 3, 37, 37}},
        {"a tool window's small caption",
         WS_POPUP | WS_CAPTION,
         WS_EX_TOOLWINDOW,
         false,
         0,
         0,
         100,
         100,
         {0, 0, 100, 100},
         {3, 19, 97, 97}},
        {"a static edge",
         WS_POPUP,
         WS_EX_STATICEDGE,
         false,
         0,
         0,
         10,
         10,
         {0, 0, 10, 10},
         {1, 1, 9, 9}},
        {"an overlapped window smaller than Windows lets it be",
         WS_OVERLAPPEDWINDOW,
         0,
         false,
         0,
         0,
         50,
         10,
         {0, 0, 112, 27},
         {4, 23, 108, 23}},
        {"a child without a border",
         WS_CHILD,
         0,
         true,
         10,
         10,
         50,
         30,
         {111, 61, 161, 91},
         {111, 61, 161, 91}},
        {"a child with a border",
         WS_CHILD | WS_BORDER,
         0,
         true,
         0,
         0,
         20,
         20,
         {101, 51, 121, 71},
         {102, 52, 120, 70}},
        {"a child at CW_USEDEFAULT",
         WS_CHILD,
         0,
         true,
         CW_USEDEFAULT,
         7,
         CW_USEDEFAULT,
         9,
         {101, 51, 101, 51},
         {101, 51, 101, 51}},
        {"a popup at CW_USEDEFAULT",
         WS_POPUP,
         0,
         false,
         CW_USEDEFAULT,
         7,
         CW_USEDEFAULT,
         9,
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"a negative size", WS_POPUP, 0, false, 3, 4, -5, -6, {3, 4, 3, 4}, {3, 4, 3, 4}},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.what);
        created.reset();
        HWND hwnd = Make(c.style, c.exStyle, c.x, c.y, c.cx, c.cy, c.child ? parent : HWND());
        ASSERT_TRUE(hwnd);
        EXPECT_EQ(Show(WindowRect(hwnd)), Show(c.window));
        EXPECT_EQ(Show(ClientOnScreen(hwnd)), Show(c.client));
        RECT client = ClientRect(hwnd);
        EXPECT_EQ(Show(client),
                  Show(RECT{0, 0, c.client.right - c.client.left, c.client.bottom - c.client.top}));
        // WM_CREATE hears the place as resolved, a child's relative to its parent.
        ASSERT_TRUE(created);
        LONG originX = c.child ? 101 : 0, originY = c.child ? 51 : 0;
        EXPECT_EQ(created->x, c.window.left - originX);
        EXPECT_EQ(created->y, c.window.top - originY);
        EXPECT_EQ(created->cx, c.window.right - c.window.left);
        EXPECT_EQ(created->cy, c.window.bottom - c.window.top);
        EXPECT_TRUE(DestroyWindow(hwnd));
    }
}

TEST_F(Geometry, OverlappedWindowsAtCwUseDefaultCascadeAndTakeThreeQuartersOfTheScreen) {
    HWND first = Make(WS_OVERLAPPEDWINDOW, 0, CW_USEDEFAULT, 500, CW_USEDEFAULT, 5);
    HWND second = Make(WS_OVERLAPPEDWINDOW, 0, CW_USEDEFAULT, 500, 200, 100);
    ASSERT_TRUE(first && second);
    RECT a = WindowRect(first), b = WindowRect(second);
    EXPECT_EQ(a.right - a.left, 768);
    EXPECT_EQ(a.bottom - a.top, 576);
    EXPECT_EQ(b.right - b.left, 200);  // a size given is kept
    EXPECT_EQ(b.bottom - b.top, 100);
    EXPECT_EQ(b.left - a.left, 22);  // a caption and a frame further, y ignored
    EXPECT_EQ(b.top - a.top, 22);
}

TEST_F(Geometry, CreationSendsThePlacementMessagesInWindowsOrder) {
    HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 10, 20, 300, 200);
    ASSERT_TRUE(top);
    EXPECT_TRUE(received.Saw({
        {top, WM_GETMINMAXINFO},
        {top, WM_NCCREATE},
        {top, WM_CREATE},
        {top, WM_SIZE, SIZE_RESTORED, MAKELPARAM(292, 173)},
        {top, WM_MOVE, 0, MAKELPARAM(14, 43)},
        {top, WM_SHOWWINDOW, TRUE, 0},
        {top, WM_WINDOWPOSCHANGING},
        // Shown, it is activated and takes the focus.
        {top, WM_ACTIVATEAPP, TRUE, 0},
        {top, WM_NCACTIVATE, TRUE, 0},
        {top, WM_ACTIVATE, WA_ACTIVE, 0},
        {top, WM_SETFOCUS, 0, 0},
        {top, WM_WINDOWPOSCHANGED},
    }));
    received.Clear();
    // Destroyed, a visible window is hidden first, as SetWindowPos hides it; the active
    // window gone with no other to take over, nothing is active and nothing has the focus.
    ASSERT_TRUE(DestroyWindow(top));
    EXPECT_TRUE(received.Saw({
        {top, WM_WINDOWPOSCHANGING},
        {top, WM_WINDOWPOSCHANGED},
        {top, WM_NCACTIVATE, FALSE, 0},
        {top, WM_ACTIVATE, WA_INACTIVE, 0},
        {top, WM_ACTIVATEAPP, FALSE, 0},
        {top, WM_KILLFOCUS, 0, 0},
        {top, WM_DESTROY},
        {top, WM_NCDESTROY},
    }));
    received.Clear();
    // A child is not asked for its limits, and hears its place in its parent's client area.
    HWND child = Make(WS_CHILD | WS_BORDER, 0, 10, 10, 50, 30, parent);
    ASSERT_TRUE(child);
    EXPECT_TRUE(received.Saw({
        {child, WM_NCCREATE},
        {child, WM_CREATE},
        {child, WM_SIZE, SIZE_RESTORED, MAKELPARAM(48, 28)},
        {child, WM_MOVE, 0, MAKELPARAM(11, 11)},
    }));
}

struct Move {
    const char* what;
    UINT flags;
    std::initializer_list<UINT> messages;
    RECT window;  // afterwards
};

TEST_F(Geometry, SetWindowPosSendsWhatTheChangeCallsForInWindowsOrder) {
    const Move cases[] = {
        {"moved and sized",
         0,
         {WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE},
         {30, 40, 230, 190}},
        {"moved only",
         SWP_NOSIZE,
         {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE},
         {30, 40, 330, 240}},
        {"sized only",
         SWP_NOMOVE,
         {WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO, WM_WINDOWPOSCHANGED, WM_SIZE},
         {10, 20, 210, 170}},
        {"neither",
         SWP_NOMOVE | SWP_NOSIZE,
         {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED},
         {10, 20, 310, 220}},
        {"not asked first",
         SWP_NOSENDCHANGING | SWP_NOSIZE,
         {WM_WINDOWPOSCHANGED, WM_MOVE},
         {30, 40, 330, 240}},
    };
    for (const Move& c : cases) {
        SCOPED_TRACE(c.what);
        HWND hwnd = Make(WS_OVERLAPPEDWINDOW, 0, 10, 20, 300, 200);
        ASSERT_TRUE(hwnd);
        received.Clear();
        SetLastError(kSentinel);
        EXPECT_TRUE(
            SetWindowPos(hwnd, HWND(), 30, 40, 200, 150, c.flags | SWP_NOZORDER | SWP_NOACTIVATE));
        EXPECT_EQ(GetLastError(), kSentinel);
        std::vector<Expected> rows(c.messages.begin(), c.messages.end());
        auto got = received.Received();
        ASSERT_EQ(got.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(MessageName(got[i].msg), MessageName(rows[i].msg)) << "message " << i;
        EXPECT_EQ(Show(WindowRect(hwnd)), Show(c.window));
        EXPECT_TRUE(DestroyWindow(hwnd));
    }
}

TEST_F(Geometry, TheWindowsAnswersToItsPlacementMessagesAreHonoured) {
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW, 0, 0, 0, 100, 100);
    ASSERT_TRUE(hwnd);
    maxTrack = POINT{150, 120};
    EXPECT_TRUE(MoveWindow(hwnd, 5, 6, 400, 400, TRUE));
    EXPECT_EQ(Show(WindowRect(hwnd)), Show(RECT{5, 6, 155, 126}));
    received.Clear();
    forcedPosition = POINT{70, 80};
    EXPECT_TRUE(MoveWindow(hwnd, 5, 6, 150, 120, FALSE));
    EXPECT_EQ(Show(WindowRect(hwnd)), Show(RECT{70, 80, 220, 200}));
    // WM_MOVE tells where the window went, not where it was asked to go.
    auto got = received.Received();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(MessageName(got.back().msg), "WM_MOVE");
    EXPECT_EQ(got.back().lParam, MAKELPARAM(74, 103));
}

TEST_F(Geometry, AWindowMadeMinimizedOrMaximizedIsPlacedSo) {
    struct Case {
        DWORD style;
        const char* placed;
    } cases[] = {
        {WS_MAXIMIZE, "(-4,-4)-(1028,742)"},  // the work area with the frame beyond it
        {WS_MINIMIZE, "(-32000,-32000)-(-31840,-31969)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placed);
        HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE | c.style, 0, 10, 20, 300, 200);
        ASSERT_TRUE(hwnd);
        EXPECT_EQ(IsZoomed(hwnd) != FALSE, c.style == WS_MAXIMIZE);
        EXPECT_EQ(IsIconic(hwnd) != FALSE, c.style == WS_MINIMIZE);
        EXPECT_EQ(Show(WindowRect(hwnd)), c.placed);
        // Restored, it goes to the rectangle it was made with.
        ShowWindow(hwnd, SW_RESTORE);
        EXPECT_EQ(Show(WindowRect(hwnd)), Show(RECT{10, 20, 310, 220}));
        DestroyWindow(hwnd);
    }
}

TEST_F(Geometry, ShowAndHideThroughSetWindowPosWithoutWmShowWindow) {
    HWND hwnd = Make(WS_POPUP, 0, 0, 0, 10, 10);
    ASSERT_TRUE(hwnd);
    received.Clear();
    EXPECT_TRUE(SetWindowPos(hwnd, HWND(), 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW));
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_TRUE(SetWindowPos(hwnd, HWND(), 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    // Shown without SWP_NOACTIVATE, it is activated; hidden, it hands activation and
    // focus on (to nobody here).
    EXPECT_TRUE(
        received.Saw({WM_WINDOWPOSCHANGING, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS,
                      WM_WINDOWPOSCHANGED, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCACTIVATE,
                      WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS}));
    EXPECT_EQ(GetActiveWindow(), HWND());
    EXPECT_EQ(GetFocus(), HWND());
}

TEST_F(Geometry, SetWindowPosRefusesWhatItCannotDo) {
    HWND hwnd = Make(WS_POPUP, 0, 0, 0, 10, 10);
    struct Refusal {
        const char* what;
        HWND target;
        HWND after;
        UINT flags;
        DWORD error;
    } cases[] = {
        {"no such window", HWND(0x00ABCDEF), HWND_TOP, SWP_NOZORDER, ERROR_INVALID_WINDOW_HANDLE},
        {"an unknown flag", hwnd, HWND_TOP, SWP_NOZORDER | 0x8000, ERROR_INVALID_PARAMETER},
        {"after no window", hwnd, HWND(0x00ABCDEF), 0, ERROR_INVALID_WINDOW_HANDLE},
        {"after a window that is no sibling", hwnd, HWND(0), 0, ERROR_INVALID_PARAMETER},
    };
    HWND child = Make(WS_CHILD, 0, 0, 0, 5, 5, parent);
    cases[3].after = child;
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        received.Clear();
        SetLastError(kSentinel);
        EXPECT_FALSE(SetWindowPos(c.target, c.after, 1, 2, 3, 4, c.flags));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_TRUE(received.Received().empty());
    }
    EXPECT_EQ(Show(WindowRect(hwnd)), Show(RECT{0, 0, 10, 10}));
}

// The windows from `first` on, following GW_HWNDNEXT.
std::vector<uint32_t> Order(HWND first) {
    std::vector<uint32_t> out;
    for (HWND h = first; h && out.size() < 100; h = GetWindow(h, GW_HWNDNEXT))
        out.push_back(h.value);
    return out;
}

TEST_F(Geometry, SiblingsAreInTheOrderSetWindowPosGivesThem) {
    HWND a = Make(WS_CHILD, 0, 0, 0, 5, 5, parent);
    HWND b = Make(WS_CHILD, 0, 0, 0, 5, 5, parent);
    HWND c = Make(WS_CHILD, 0, 0, 0, 5, 5, parent);
    ASSERT_TRUE(a && b && c);
    // A new window goes on top.
    EXPECT_EQ(Order(GetWindow(parent, GW_CHILD)), (std::vector{c.value, b.value, a.value}));
    struct Step {
        const char* what;
        HWND window;
        HWND after;
        std::vector<uint32_t> order;
    } steps[] = {
        {"to the top", a, HWND_TOP, {a.value, c.value, b.value}},
        {"to the bottom", a, HWND_BOTTOM, {c.value, b.value, a.value}},
        {"after a sibling below", c, b, {b.value, c.value, a.value}},
        {"after a sibling above", a, b, {b.value, a.value, c.value}},
        {"topmost means the top for a child", c, HWND_TOPMOST, {c.value, b.value, a.value}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        received.Clear();
        EXPECT_TRUE(SetWindowPos(s.window, s.after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
        EXPECT_EQ(Order(GetWindow(parent, GW_CHILD)), s.order);
        EXPECT_EQ(GetWindow(a, GW_HWNDFIRST), HWND(s.order.front()));
        EXPECT_EQ(GetWindow(a, GW_HWNDLAST), HWND(s.order.back()));
        EXPECT_EQ(GetWindow(HWND(s.order[1]), GW_HWNDPREV), HWND(s.order[0]));
        EXPECT_TRUE(received.Saw({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
    }
    EXPECT_FALSE(GetWindowLongPtrA(c, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetLastError(kSentinel);
    EXPECT_FALSE(GetWindow(a, GW_CHILD));
    EXPECT_FALSE(GetWindow(HWND(steps[4].order.back()), GW_HWNDNEXT));
    EXPECT_FALSE(GetWindow(c, GW_HWNDPREV));
    EXPECT_EQ(GetLastError(), kSentinel);  // none is no failure
}

TEST_F(Geometry, TopmostWindowsStayAboveTheOthers) {
    HWND x = Make(WS_POPUP, 0, 0, 0, 5, 5);
    HWND y = Make(WS_POPUP, 0, 0, 0, 5, 5);
    ASSERT_TRUE(x && y);
    auto topmost = [](HWND h) { return (GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    EXPECT_EQ(GetWindow(x, GW_HWNDFIRST), y);
    EXPECT_TRUE(SetWindowPos(x, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_TRUE(topmost(x));
    EXPECT_EQ(GetWindow(y, GW_HWNDFIRST), x);
    // A new window, or one brought to the top, goes below the topmost ones.
    HWND z = Make(WS_POPUP, 0, 0, 0, 5, 5);
    EXPECT_EQ(GetWindow(x, GW_HWNDNEXT), z);
    EXPECT_TRUE(SetWindowPos(y, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(Order(x).size() >= 3 ? Order(x)[1] : 0u, y.value);
    EXPECT_TRUE(SetWindowPos(y, x, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(GetWindow(x, GW_HWNDNEXT), y);
    // Made topmost at creation, it starts above the others too.
    HWND w = Make(WS_POPUP, WS_EX_TOPMOST, 0, 0, 5, 5);
    EXPECT_EQ(GetWindow(y, GW_HWNDFIRST), w);
    EXPECT_TRUE(SetWindowPos(x, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_FALSE(topmost(x));
    EXPECT_EQ(GetWindow(w, GW_HWNDNEXT), x);  // on top of the windows that are not topmost
    EXPECT_TRUE(SetWindowPos(w, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_FALSE(topmost(w));  // sent to the bottom, it is topmost no more
    EXPECT_EQ(GetWindow(x, GW_HWNDLAST), w);
    // The desktop's first child is the top-level window on top.
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), GetWindow(w, GW_HWNDFIRST));
}

TEST_F(Geometry, GetWindowAndEnumChildWindowsFailAsWindows) {
    HWND owned = Make(WS_POPUP, 0, 0, 0, 5, 5, parent);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), parent);
    EXPECT_FALSE(GetWindow(parent, GW_OWNER));
    struct Case {
        HWND hwnd;
        UINT cmd;
        DWORD error;
    } cases[] = {
        {HWND(0x00ABCDEF), GW_CHILD, ERROR_INVALID_WINDOW_HANDLE},
        {parent, 7, ERROR_INVALID_GW_COMMAND},
    };
    for (const Case& c : cases) {
        SetLastError(kSentinel);
        EXPECT_FALSE(GetWindow(c.hwnd, c.cmd));
        EXPECT_EQ(GetLastError(), c.error);
    }
    SetLastError(kSentinel);
    EXPECT_FALSE(EnumChildWindows(
        HWND(0x00ABCDEF), [](HWND, LPARAM) { return TRUE; }, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(Geometry, EnumChildWindowsGoesDepthFirstInZOrderAndStopsWhenTold) {
    HWND a = Make(WS_CHILD, 0, 0, 0, 5, 5, parent);
    HWND a1 = Make(WS_CHILD, 0, 0, 0, 5, 5, a);
    HWND b = Make(WS_CHILD, 0, 0, 0, 5, 5, parent);
    HWND a2 = Make(WS_CHILD, 0, 0, 0, 5, 5, a);
    struct Walk {
        std::vector<uint32_t> seen;
        size_t stopAfter = 100;
    };
    auto visit = [](HWND h, LPARAM lp) -> BOOL {
        auto* walk = reinterpret_cast<Walk*>(lp);
        walk->seen.push_back(h.value);
        return walk->seen.size() < walk->stopAfter ? TRUE : FALSE;
    };
    Walk all;
    EXPECT_TRUE(EnumChildWindows(parent, visit, reinterpret_cast<LPARAM>(&all)));
    EXPECT_EQ(all.seen, (std::vector{b.value, a.value, a2.value, a1.value}));
    Walk two;
    two.stopAfter = 2;
    EnumChildWindows(parent, visit, reinterpret_cast<LPARAM>(&two));
    EXPECT_EQ(two.seen, (std::vector{b.value, a.value}));
    // NULL is EnumWindows: the top-level windows only.
    Walk top;
    EnumChildWindows(HWND(), visit, reinterpret_cast<LPARAM>(&top));
    EXPECT_NE(std::find(top.seen.begin(), top.seen.end(), parent.value), top.seen.end());
    EXPECT_EQ(std::find(top.seen.begin(), top.seen.end(), a.value), top.seen.end());
}

TEST_F(Geometry, EnableWindowTellsTheWindowOnlyWhenItsStateChanges) {
    HWND hwnd = Make(WS_POPUP, 0, 0, 0, 5, 5);
    ASSERT_TRUE(hwnd);
    EXPECT_TRUE(IsWindowEnabled(hwnd));
    received.Clear();
    EXPECT_FALSE(EnableWindow(hwnd, FALSE));  // it was enabled
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    EXPECT_TRUE(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_DISABLED);
    EXPECT_TRUE(EnableWindow(hwnd, FALSE));  // it was disabled: nothing is sent
    EXPECT_TRUE(EnableWindow(hwnd, TRUE));
    EXPECT_TRUE(IsWindowEnabled(hwnd));
    EXPECT_FALSE(EnableWindow(hwnd, TRUE));
    EXPECT_TRUE(received.Saw({
        {hwnd, WM_CANCELMODE},
        {hwnd, WM_ENABLE, FALSE, 0},
        {hwnd, WM_ENABLE, TRUE, 0},
    }));
    // Made disabled, it is so from the start.
    HWND disabled = Make(WS_POPUP | WS_DISABLED, 0, 0, 0, 5, 5);
    EXPECT_FALSE(IsWindowEnabled(disabled));
}

TEST_F(Geometry, IsIconicTellsAMinimizedWindow) {
    HWND plain = Make(WS_POPUP, 0, 0, 0, 5, 5);
    HWND iconic = Make(WS_POPUP | WS_MINIMIZE, 0, 0, 0, 5, 5);
    EXPECT_FALSE(IsIconic(plain));
    EXPECT_TRUE(IsIconic(iconic));
    for (auto call : {IsIconic, IsWindowEnabled}) {
        SetLastError(kSentinel);
        EXPECT_FALSE(call(HWND(0x00ABCDEF)));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    }
    SetLastError(kSentinel);
    EXPECT_FALSE(EnableWindow(HWND(0x00ABCDEF), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(Geometry, AReaderNeverSeesARectangleHalfMoved) {
    HWND hwnd = Make(WS_POPUP, 0, 0, 0, 10, 10);
    ASSERT_TRUE(hwnd);
    std::atomic<bool> done{false};
    std::atomic<long> torn{0}, reads{0};
    std::thread reader([&] {
        while (!done.load()) {
            RECT r{};
            if (!GetWindowRect(hwnd, &r)) continue;
            ++reads;
            bool first = r.left == 0 && r.top == 0 && r.right == 10 && r.bottom == 10;
            bool second = r.left == 1000 && r.top == 700 && r.right == 1020 && r.bottom == 720;
            if (!first && !second) ++torn;
        }
    });
    for (int i = 0; i < 3000; ++i) {
        bool odd = i % 2 != 0;
        ASSERT_TRUE(SetWindowPos(hwnd, HWND(), odd ? 1000 : 0, odd ? 700 : 0, odd ? 20 : 10,
                                 odd ? 20 : 10, SWP_NOZORDER | SWP_NOACTIVATE));
    }
    while (reads.load() == 0)
        std::this_thread::yield();  // a reader that had no turn proves nothing
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

TEST_F(Geometry, ChildrenMoveWithTheirParentAndPointsMapBetweenClientAreas) {
    HWND child = Make(WS_CHILD | WS_BORDER, 0, 10, 20, 50, 30, parent);
    HWND grandchild = Make(WS_CHILD, 0, 5, 5, 10, 10, child);
    ASSERT_TRUE(child && grandchild);
    EXPECT_TRUE(MoveWindow(parent, 200, 100, 300, 200, TRUE));
    EXPECT_EQ(Show(WindowRect(child)), Show(RECT{211, 121, 261, 151}));
    EXPECT_EQ(Show(WindowRect(grandchild)), Show(RECT{217, 127, 227, 137}));
    EXPECT_EQ(Show(ClientRect(child)), Show(RECT{0, 0, 48, 28}));

    POINT p{1, 2};
    EXPECT_TRUE(ClientToScreen(child, &p));
    EXPECT_EQ(p.x, 213);
    EXPECT_EQ(p.y, 124);
    EXPECT_TRUE(ScreenToClient(grandchild, &p));
    EXPECT_EQ(p.x, -4);
    EXPECT_EQ(p.y, -3);

    POINT points[2] = {{0, 0}, {10, 10}};
    SetLastError(kSentinel);
    int moved = MapWindowPoints(grandchild, parent, points, 2);
    EXPECT_EQ(LOWORD(moved), 16);
    EXPECT_EQ(HIWORD(moved), 26);
    EXPECT_EQ(points[1].x, 26);
    EXPECT_EQ(points[1].y, 36);
    moved = MapWindowPoints(parent, HWND_DESKTOP, points, 1);
    EXPECT_EQ(points[0].x, 217);
    EXPECT_EQ(points[0].y, 127);
    EXPECT_EQ(static_cast<short>(HIWORD(MapWindowPoints(HWND_DESKTOP, parent, points, 1))), -101);
    EXPECT_EQ(GetLastError(), kSentinel);  // success leaves the last error alone
}

TEST_F(Geometry, TheDesktopWindowIsTheScreen) {
    HWND desktop = GetDesktopWindow();
    EXPECT_TRUE(IsWindow(desktop));
    EXPECT_EQ(Show(WindowRect(desktop)), Show(RECT{0, 0, 1024, 768}));
    EXPECT_EQ(Show(ClientRect(desktop)), Show(RECT{0, 0, 1024, 768}));
    POINT p{5, 5};
    EXPECT_EQ(MapWindowPoints(desktop, HWND_DESKTOP, &p, 1), 0);
    EXPECT_EQ(p.x, 5);
}

TEST_F(Geometry, CallsOnAWindowThatIsNotFailAsWindows) {
    HWND gone = Make(WS_POPUP, 0, 0, 0, 10, 10);
    ASSERT_TRUE(DestroyWindow(gone));
    RECT r{};
    POINT p{};
    SetLastError(kSentinel);
    EXPECT_FALSE(GetWindowRect(gone, &r));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    SetLastError(kSentinel);
    EXPECT_FALSE(GetClientRect(gone, &r));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    SetLastError(kSentinel);
    EXPECT_FALSE(ClientToScreen(gone, &p));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    SetLastError(kSentinel);
    EXPECT_EQ(MapWindowPoints(gone, HWND_DESKTOP, &p, 1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    SetLastError(kSentinel);
    EXPECT_FALSE(MoveWindow(gone, 0, 0, 1, 1, TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

// ---- with another process over the real desktopd ----

HWND Handle(const std::string& text) {
    return HWND(static_cast<uint32_t>(std::stoul(text, nullptr, 0)));
}

class GeometryAcrossProcesses : public ::testing::Test {
protected:
    BootedMachine booted;
};

TEST_F(GeometryAcrossProcesses, AnotherProcesssWindowIsReadHereAndPlacedByItsOwnThread) {
    Peer peer;
    HWND hwnd = Handle(peer.Ask("window PeerClass Placed", "hwnd "));
    ASSERT_TRUE(hwnd);
    // The peer asked for (0,0), 100 by 100, with a sizing frame and a caption: the
    // width is the least such a window may have.
    EXPECT_EQ(Show(WindowRect(hwnd)), Show(RECT{0, 0, 112, 100}));
    EXPECT_EQ(Show(ClientOnScreen(hwnd)), Show(RECT{4, 23, 108, 96}));

    SetLastError(kSentinel);
    EXPECT_TRUE(SetWindowPos(hwnd, HWND(), 50, 60, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_EQ(GetLastError(), kSentinel);
    EXPECT_EQ(Show(WindowRect(hwnd)), Show(RECT{50, 60, 250, 210}));
    // Its own thread heard the change, in Windows' order.
    EXPECT_EQ(peer.Expect("wm_pos"), "changing 50 60 200 150 0x00000014");
    EXPECT_EQ(peer.Expect("wm_pos"), "changed 50 60 200 150 0x00000014");
    EXPECT_EQ(peer.Expect("wm_move "), "54 83");
    EXPECT_EQ(peer.Expect("wm_size "), "0 192 123");

    EXPECT_TRUE(MoveWindow(hwnd, -20, 5, 200, 150, TRUE));
    EXPECT_EQ(peer.Expect("wm_move "), "-16 28");
    EXPECT_EQ(Show(WindowRect(hwnd)), Show(RECT{-20, 5, 180, 155}));

    // Its order among the top-level windows changes there too, and is seen here.
    HWND other = Handle(peer.Ask("window PeerClass Other", "hwnd "));
    EXPECT_EQ(GetWindow(hwnd, GW_HWNDFIRST), other);
    EXPECT_TRUE(SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(peer.Expect("wm_poschanged "), "-20 5 200 150 0x00000003");
    EXPECT_EQ(GetWindow(other, GW_HWNDFIRST), hwnd);
    EXPECT_TRUE(GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // Disabled there, with WM_ENABLE on its own thread, and seen so here.
    EXPECT_FALSE(EnableWindow(hwnd, FALSE));
    EXPECT_EQ(peer.Expect("wm_enable "), "0");
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    EXPECT_TRUE(EnableWindow(hwnd, TRUE));
    EXPECT_EQ(peer.Expect("wm_enable "), "1");
    EXPECT_TRUE(IsWindowEnabled(hwnd));
}

TEST_F(GeometryAcrossProcesses, AnotherProcessReadsAndPlacesAWindowOfThisOne) {
    MessageRecorder mine;
    recorder = &mine;
    WNDCLASSA wc{};
    wc.lpfnWndProc = Placed;
    wc.lpszClassName = "Placed";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND hwnd = CreateWindowExA(0, "Placed", "mine", WS_POPUP, 10, 10, 40, 30, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
    ASSERT_TRUE(hwnd);
    char id[16];
    std::snprintf(id, sizeof id, "0x%08x", hwnd.value);
    Peer peer;
    EXPECT_EQ(peer.Ask(std::string("rect ") + id, "rect "), "10 10 50 40 0");
    mine.Clear();
    peer.Command(std::string("place ") + id + " 1 2 3 4 0x14");
    // This thread does the work where it looks at its queue.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    MSG msg;
    while (mine.Received().size() < 4 && std::chrono::steady_clock::now() < deadline) {
        while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    EXPECT_EQ(peer.Expect("placed "), "1 0");
    EXPECT_TRUE(mine.Saw({
        Expected(hwnd, WM_WINDOWPOSCHANGING).FromOtherThread(),
        Expected(hwnd, WM_WINDOWPOSCHANGED).FromOtherThread(),
        Expected(hwnd, WM_MOVE).FromOtherThread(),
        Expected(hwnd, WM_SIZE).FromOtherThread(),
    }));
    EXPECT_EQ(peer.Ask(std::string("rect ") + id, "rect "), "1 2 4 6 0");
    EXPECT_EQ(peer.Ask("rect 0x00abcdef", "rect "), "0 0 0 0 1400");
    recorder = nullptr;
    // Gone before the machine's session ends, which would wait on a window nobody pumps.
    EXPECT_TRUE(DestroyWindow(hwnd));
}

}  // namespace
}  // namespace qw::test
