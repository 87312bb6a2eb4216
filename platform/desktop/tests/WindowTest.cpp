// Windows in the in-process desktop (no desktopd runs on the test machine).
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <winerror.h>
#include <winuser.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "PrintHandles.h"
#include "testsupport/MessageRecorder.h"
#include "testsupport/TestMachine.h"

namespace {

qw::test::MessageRecorder* recorder = nullptr;
LRESULT createResult = 0;
BOOL ncCreateResult = TRUE;

LRESULT CALLBACK Recording(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (recorder != nullptr) recorder->Record(hwnd, msg, wp, lp);
    if (msg == WM_NCCREATE && !ncCreateResult) return FALSE;
    if (msg == WM_CREATE) return createResult;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Keeps WM_NCCREATE from DefWindowProc, so the window gets no text.
LRESULT CALLBACK Rude(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) return TRUE;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        recorder = &received;
        WNDCLASSA wc{};
        wc.lpfnWndProc = Recording;
        wc.lpszClassName = "TestClass";
        wc.cbWndExtra = 2 * sizeof(LONG_PTR);
        atom = RegisterClassA(&wc);
        ASSERT_NE(atom, 0);
    }
    void TearDown() override { recorder = nullptr; }

    HWND Make(const char* title, DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = HWND(),
              const char* cls = "TestClass") {
        return CreateWindowExA(0, cls, title, style, 0, 0, 10, 10, parent, HMENU(), HINSTANCE(),
                               nullptr);
    }
    qw::test::TestMachine machine;
    qw::test::MessageRecorder received;
    ATOM atom = 0;
};

TEST_F(Windows, CreationSendsNcCreateThenCreateAndDestructionDestroyThenNcDestroy) {
    HWND hwnd = Make("Main");
    ASSERT_TRUE(hwnd);
    // An overlapped window is asked for its limits first, and told its size and place last.
    EXPECT_TRUE(received.Saw({WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    received.Clear();
    EXPECT_TRUE(DestroyWindow(hwnd));
    EXPECT_TRUE(received.Saw({WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Windows, CreationThatAHandlerRefusesReturnsNullAndLeavesNoWindow) {
    createResult = -1;
    HWND hwnd = Make("Refused");
    createResult = 0;
    EXPECT_FALSE(hwnd);
    EXPECT_TRUE(received.Saw({WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(FindWindowA("TestClass", "Refused"));

    received.Clear();
    ncCreateResult = FALSE;
    EXPECT_FALSE(Make("Refused too"));
    ncCreateResult = TRUE;
    EXPECT_TRUE(received.Saw({WM_GETMINMAXINFO, WM_NCCREATE, WM_NCDESTROY}));
    EXPECT_FALSE(FindWindowA("TestClass", nullptr));
}

TEST_F(Windows, ClassesAreRegisteredOnceAndCannotGoWhileTheyHaveWindows) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Recording;
    wc.lpszClassName = "testclass";
    SetLastError(0xdeadbeef);
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    // The class atom is the name's atom: the same number RegisterWindowMessage gives.
    EXPECT_EQ(RegisterWindowMessageA("TestClass"), atom);

    SetLastError(0xdeadbeef);
    EXPECT_FALSE(Make("x", WS_OVERLAPPED, HWND(), "NoSuchClass"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));

    HWND byAtom = Make("By atom", WS_OVERLAPPED, HWND(), MAKEINTATOM(atom));
    ASSERT_TRUE(byAtom);
    EXPECT_EQ(FindWindowA(MAKEINTATOM(atom), nullptr), byAtom);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(UnregisterClassA("TestClass", HINSTANCE()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(byAtom);
    EXPECT_TRUE(UnregisterClassA("TESTCLASS", HINSTANCE()));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(UnregisterClassA("TestClass", HINSTANCE()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
}

TEST_F(Windows, HandlesAreNeverReusedAndAStaleOneFails) {
    std::vector<HWND> made;
    for (int i = 0; i < 5; ++i) {
        HWND h = Make("Short-lived");
        ASSERT_TRUE(h);
        for (HWND earlier : made) EXPECT_NE(h, earlier);
        made.push_back(h);
        DestroyWindow(h);
    }
    HWND stale = made.front();
    EXPECT_FALSE(IsWindow(stale));
    char text[16] = "unchanged";
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetWindowTextA(stale, text, sizeof text), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_STREQ(text, "");
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DestroyWindow(stale));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(PostMessageA(stale, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(SendMessageA(stale, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(GetWindowThreadProcessId(stale, nullptr), 0u);
    EXPECT_FALSE(IsWindow(HWND_BROADCAST));
    EXPECT_FALSE(IsWindow(HWND()));
}

TEST_F(Windows, FindWindowMatchesClassAndTitleWithoutCaseAmongTopLevelWindows) {
    HWND older = Make("Same");
    HWND newer = Make("Same");
    HWND other = Make("Other");
    HWND child = Make("Inner", WS_CHILD, older);
    HWND messages = Make("Messages", WS_OVERLAPPED, HWND_MESSAGE);
    ASSERT_TRUE(child);
    ASSERT_TRUE(messages);
    struct Case {
        const char* cls;
        const char* title;
        HWND expected;
    } cases[] = {
        {"TestClass", "Same", newer},  // the newest window is on top
        {"testclass", "SAME", newer},      {nullptr, "Other", other}, {"TestClass", nullptr, other},
        {"TestClass", "Inner", HWND()},  // children are not top-level
        {"TestClass", "Messages", HWND()}, {"TestClass", "", HWND()}, {"Nope", nullptr, HWND()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindWindowA(c.cls, c.title), c.expected)
            << (c.cls ? c.cls : "(null)") << " / " << (c.title ? c.title : "(null)");
    EXPECT_EQ(FindWindowExA(HWND(), newer, "TestClass", "Same"), older);
    EXPECT_EQ(FindWindowExA(older, HWND(), nullptr, "inner"), child);
    EXPECT_EQ(FindWindowExA(HWND_MESSAGE, HWND(), "TestClass", nullptr), messages);
}

TEST_F(Windows, TextIsSetAtCreationByDefWindowProcAndReadBack) {
    HWND hwnd = Make("First");
    char text[64];
    EXPECT_EQ(GetWindowTextA(hwnd, text, sizeof text), 5);
    EXPECT_STREQ(text, "First");
    EXPECT_TRUE(SetWindowTextA(hwnd, "A longer title"));
    EXPECT_EQ(GetWindowTextLengthA(hwnd), 14);
    EXPECT_EQ(GetWindowTextA(hwnd, text, 5), 4);
    EXPECT_STREQ(text, "A lo");
    EXPECT_EQ(FindWindowA(nullptr, "a longer title"), hwnd);
    EXPECT_TRUE(SetWindowTextA(hwnd, nullptr));
    EXPECT_EQ(GetWindowTextLengthA(hwnd), 0);

    WNDCLASSA wc{};
    wc.lpfnWndProc = Rude;
    wc.lpszClassName = "Rude";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND rude = Make("Never set", WS_OVERLAPPED, HWND(), "Rude");
    ASSERT_TRUE(rude);
    EXPECT_EQ(GetWindowTextLengthA(rude), 0);
}

TEST_F(Windows, ChildrenHaveAParentPopupsAnOwnerAndDieWithThem) {
    HWND top = Make("Top");
    HWND child = Make("Child", WS_CHILD, top);
    HWND grandchild = Make("Grandchild", WS_CHILD, child);
    HWND popup = Make("Popup", WS_POPUP, child);  // owned by the child's top-level window
    HWND overlapped = Make("Owned overlapped", WS_OVERLAPPED, top);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetParent(grandchild), child);
    EXPECT_EQ(GetParent(popup), top);
    EXPECT_FALSE(GetParent(overlapped));
    EXPECT_EQ(GetWindowLongPtrA(overlapped, GWLP_HWNDPARENT), static_cast<LONG_PTR>(top.value));
    EXPECT_TRUE(IsChild(top, grandchild));
    EXPECT_FALSE(IsChild(top, popup));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(Make("Orphan", WS_CHILD));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(Make("Bad parent", WS_CHILD, HWND(0x00ABCDEF)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));

    received.Clear();
    EXPECT_TRUE(DestroyWindow(top));
    // Owned windows go first; WM_DESTROY runs down the tree, WM_NCDESTROY comes back up.
    EXPECT_TRUE(received.Saw({
        {overlapped, WM_DESTROY},
        {overlapped, WM_NCDESTROY},
        {popup, WM_DESTROY},
        {popup, WM_NCDESTROY},
        {top, WM_DESTROY},
        {child, WM_DESTROY},
        {grandchild, WM_DESTROY},
        {grandchild, WM_NCDESTROY},
        {child, WM_NCDESTROY},
        {top, WM_NCDESTROY},
    }));
    for (HWND h : {top, child, grandchild, popup, overlapped}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(Windows, ShowWindowChangesVisibilityAndTellsTheWindowFirst) {
    HWND hwnd = Make("Hidden");
    HWND child = Make("Child", WS_CHILD | WS_VISIBLE, hwnd);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_FALSE(IsWindowVisible(child));  // visible itself, but its parent is not
    received.Clear();
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
    EXPECT_TRUE(received.Saw({{hwnd, WM_SHOWWINDOW, TRUE, 0},
                              {hwnd, WM_WINDOWPOSCHANGING},
                              {hwnd, WM_ACTIVATEAPP, TRUE, 0},
                              {hwnd, WM_NCACTIVATE, TRUE, 0},
                              {hwnd, WM_ACTIVATE, WA_ACTIVE, 0},
                              {hwnd, WM_SETFOCUS, 0, 0},
                              {hwnd, WM_WINDOWPOSCHANGED}}));
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(ShowWindow(hwnd, SW_SHOWNORMAL));
    EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_TRUE(UpdateWindow(hwnd));
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_VISIBLE, 0);

    HWND shown = Make("Shown", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EXPECT_TRUE(IsWindowVisible(shown));
    DestroyWindow(shown);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(UpdateWindow(shown));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

std::vector<std::string>* chain = nullptr;
WNDPROC original = nullptr;

LRESULT CALLBACK Subclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_USER) chain->push_back("subclass");
    return CallWindowProcA(original, hwnd, msg, wp, lp) + (msg == WM_USER ? 100 : 0);
}

LRESULT CALLBACK Base(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_USER) {
        chain->push_back("base");
        return 1;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

TEST_F(Windows, WindowLongsHoldUserDataExtraBytesAndTheProcedure) {
    HWND hwnd = Make("Longs");
    EXPECT_EQ(SetWindowLongPtrA(hwnd, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), 1234);
    EXPECT_EQ(SetWindowLongPtrA(hwnd, sizeof(LONG_PTR), 77), 0);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, sizeof(LONG_PTR)), 77);
    EXPECT_EQ(GetWindowLongA(hwnd, sizeof(LONG_PTR)), 77);
    for (int bad : {static_cast<int>(2 * sizeof(LONG_PTR)), -100}) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetWindowLongPtrA(hwnd, bad), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX)) << bad;
    }
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetWindowLongA(hwnd, GWLP_WNDPROC), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));

    LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    EXPECT_EQ(SetWindowLongPtrA(hwnd, GWL_STYLE, style | WS_VISIBLE), style);
    EXPECT_TRUE(IsWindowVisible(hwnd));

    std::vector<std::string> calls;
    chain = &calls;
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(Recording));
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Base));
    original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
    EXPECT_EQ(original, Base);
    EXPECT_EQ(SendMessageA(hwnd, WM_USER, 0, 0), 101);
    EXPECT_EQ(calls, (std::vector<std::string>{"subclass", "base"}));
    chain = nullptr;
}

TEST_F(Windows, CloseDestroysThroughDefWindowProc) {
    HWND hwnd = Make("Closing");
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Windows, AnotherThreadMayShowButNotDestroyAWindow) {
    HWND hwnd = Make("Owner's");
    received.Clear();
    std::thread other([hwnd] {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(DestroyWindow(hwnd));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        // Done by the owning thread, which hears WM_SHOWWINDOW on its own thread.
        EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
        EXPECT_TRUE(IsWindowVisible(hwnd));
        PostMessageA(hwnd, WM_USER + 9, 0, 0);
    });
    MSG msg;
    while (GetMessageA(&msg, HWND(), 0, 0) > 0 && msg.message != WM_USER + 9)
        DispatchMessageA(&msg);
    other.join();
    EXPECT_TRUE(received.Saw({{hwnd, WM_SHOWWINDOW, TRUE, 0},
                              {hwnd, WM_WINDOWPOSCHANGING},
                              {hwnd, WM_ACTIVATEAPP, TRUE, 0},
                              {hwnd, WM_NCACTIVATE, TRUE, 0},
                              {hwnd, WM_ACTIVATE, WA_ACTIVE, 0},
                              {hwnd, WM_SETFOCUS, 0, 0},
                              {hwnd, WM_WINDOWPOSCHANGED}}));
    EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(Windows, AChildOfAnotherThreadGoesWithItsParent) {
    HWND parent = Make("Parent");
    std::atomic<uint32_t> child{0}, tid{0};
    std::thread other([&] {
        HWND made = Make("Child", WS_CHILD, parent);
        tid = static_cast<uint32_t>(gettid());
        child = made.value;
        MSG msg;
        while (GetMessageA(&msg, HWND(), 0, 0) > 0) DispatchMessageA(&msg);
    });
    while (child == 0) std::this_thread::yield();
    EXPECT_TRUE(IsChild(parent, HWND(child.load())));
    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_FALSE(IsWindow(HWND(child.load())));
    PostThreadMessageA(tid, WM_QUIT, 0, 0);
    other.join();
}

TEST_F(Windows, AThreadThatEndsTakesItsWindowsWithIt) {
    HWND made;
    std::thread([&made, this] { made = Make("Thread's"); }).join();
    ASSERT_TRUE(made);
    // The desktop hears of the thread's end on the thread's own connection.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (IsWindow(made) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(IsWindow(made));
    EXPECT_FALSE(FindWindowA("TestClass", "Thread's"));
}

}  // namespace
