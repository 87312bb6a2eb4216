// Messages and timers in the in-process desktop: threads of one test process.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <winerror.h>
#include <winuser.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PrintHandles.h"
#include "kernel/CodePage.h"
#include "testsupport/TestMachine.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int> handledInSend{-1};
std::atomic<bool> replyEarly{false};
HWND callBack;  // where WM_USER+3 sends back to
std::vector<UINT_PTR> timerProcCalls;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_USER + 1:
            handledInSend = InSendMessage() ? 1 : 0;
            if (replyEarly) {
                EXPECT_TRUE(ReplyMessage(500));
                EXPECT_FALSE(ReplyMessage(600));  // once only
            }
            return static_cast<LRESULT>(wp + lp);
        case WM_USER + 3:
            return SendMessageA(callBack, WM_USER + 1, 7, 8) + 1;
        default:
            return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    timerProcCalls.push_back(id);
}

class Messages : public ::testing::Test {
public:
    static HWND Make(const char* title, DWORD style = WS_OVERLAPPED, HWND parent = HWND()) {
        return CreateWindowExA(0, "MsgClass", title, style, 0, 0, 1, 1, parent, HMENU(),
                               HINSTANCE(), nullptr);
    }

protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "MsgClass";
        ASSERT_NE(RegisterClassA(&wc), 0);
    }
    qw::test::TestMachine machine;
};

// A thread with a window and a message loop, for sends from the test's thread.
class Worker {
public:
    explicit Worker(const char* title) {
        thread_ = std::thread([this, title] {
            HWND h = Messages::Make(title);
            {
                std::lock_guard guard(lock_);
                hwnd_ = h;
                tid_ = static_cast<DWORD>(gettid());
            }
            ready_.notify_all();
            MSG msg;
            while (GetMessageA(&msg, HWND(), 0, 0) > 0) {
                if (msg.message == WM_USER + 50) {  // park: stop pumping until told
                    std::unique_lock guard(lock_);
                    inPark_ = true;
                    ready_.notify_all();
                    ready_.wait(guard, [this] { return !parked_; });
                    inPark_ = false;
                    continue;
                }
                DispatchMessageA(&msg);
            }
        });
        std::unique_lock guard(lock_);
        ready_.wait(guard, [this] { return bool(hwnd_); });
    }
    ~Worker() {
        Unpark();
        PostThreadMessageA(tid_, WM_QUIT, 0, 0);
        thread_.join();
    }
    HWND Hwnd() const { return hwnd_; }
    DWORD Tid() const { return tid_; }
    // Returns once the thread has stopped taking messages.
    void Park() {
        {
            std::lock_guard guard(lock_);
            parked_ = true;
        }
        PostThreadMessageA(tid_, WM_USER + 50, 0, 0);
        std::unique_lock guard(lock_);
        ready_.wait(guard, [this] { return inPark_; });
    }
    void Unpark() {
        {
            std::lock_guard guard(lock_);
            parked_ = false;
        }
        ready_.notify_all();
    }

private:
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable ready_;
    HWND hwnd_;
    DWORD tid_ = 0;
    bool parked_ = false;
    bool inPark_ = false;
};

TEST_F(Messages, RegisteredMessagesAreNumberedByNameWithoutCase) {
    UINT a = RegisterWindowMessageA("WM_AQW_PROFILE_CHANGE");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessageA("wm_aqw_profile_change"), a);
    EXPECT_NE(RegisterWindowMessageA("WM_AQW_HOLD_TIME"), a);
    EXPECT_NE(RegisterWindowMessageA(std::string(255, 'x').c_str()), 0u);
    for (const std::string& bad : {std::string(), std::string(256, 'x')}) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(RegisterWindowMessageA(bad.c_str()), 0u);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << bad.size();
    }
}

TEST_F(Messages, PeekAndGetTakePostedMessagesInOrderThroughTheirFilters) {
    HWND a = Make("A"), b = Make("B");
    HWND child = Make("Child", WS_CHILD, a);
    ASSERT_TRUE(PostMessageA(a, WM_USER + 1, 1, 0));
    ASSERT_TRUE(PostMessageA(b, WM_USER + 2, 2, 0));
    ASSERT_TRUE(PostMessageA(child, WM_USER + 3, 3, 0));
    ASSERT_TRUE(PostThreadMessageA(static_cast<DWORD>(gettid()), WM_APP, 4, 0));
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, HWND(), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_TRUE(PeekMessageA(&msg, HWND(-1), 0, 0, PM_REMOVE));  // thread messages only
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
    EXPECT_FALSE(msg.hwnd);
    EXPECT_TRUE(PeekMessageA(&msg, HWND(), WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, child);
    EXPECT_TRUE(GetMessageA(&msg, a, 0, 0));  // a window's filter takes its children too
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_FALSE(PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE));

    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetMessageA(&msg, HWND(0x00ABCDEF), 0, 0), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(PostThreadMessageA(0x7FFFFFF0, WM_APP, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
}

TEST_F(Messages, QuitComesAfterThePostedMessagesAndEndsGetMessage) {
    HWND hwnd = Make("Q");
    PostQuitMessage(3);
    PostMessageA(hwnd, WM_USER, 0, 0);
    MSG msg;
    EXPECT_TRUE(GetMessageA(&msg, HWND(), 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    EXPECT_TRUE(PeekMessageA(&msg, HWND(), WM_USER, WM_USER, PM_NOREMOVE));  // whatever the filter
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(GetMessageA(&msg, HWND(), 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE));
}

TEST_F(Messages, DispatchCallsTheWindowProcedureAndDestroyFlushesTheQueue) {
    HWND hwnd = Make("D");
    MSG msg{hwnd, WM_USER + 1, 20, 3, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageA(&msg), 23);
    PostMessageA(hwnd, WM_USER + 1, 0, 0);
    DestroyWindow(hwnd);
    EXPECT_FALSE(PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE));
}

TEST_F(Messages, SendToAnotherThreadWaitsForItsAnswer) {
    Worker worker("W");
    HWND mine = Make("Mine");
    EXPECT_EQ(SendMessageA(worker.Hwnd(), WM_USER + 1, 40, 2), 42);
    EXPECT_EQ(handledInSend, 1);
    EXPECT_EQ(SendMessageA(mine, WM_USER + 1, 1, 1), 2);  // this thread's window: a plain call
    EXPECT_EQ(handledInSend, 0);

    replyEarly = true;
    EXPECT_EQ(SendMessageA(worker.Hwnd(), WM_USER + 1, 1, 1), 500);
    replyEarly = false;
    EXPECT_FALSE(ReplyMessage(1));  // not inside a sent message

    // The waiting thread answers what is sent to it meanwhile.
    callBack = mine;
    EXPECT_EQ(SendMessageA(worker.Hwnd(), WM_USER + 3, 0, 0), 16);

    char text[32] = {};
    EXPECT_TRUE(SetWindowTextA(worker.Hwnd(), "From afar"));
    EXPECT_EQ(GetWindowTextA(worker.Hwnd(), text, sizeof text), 9);
    EXPECT_STREQ(text, "From afar");
}

TEST_F(Messages, SendTimeoutGivesUpOnABusyThread) {
    Worker worker("Busy");
    worker.Park();
    DWORD_PTR result = 99;
    SetLastError(0xdeadbeef);
    auto start = Clock::now();
    EXPECT_FALSE(SendMessageTimeoutA(worker.Hwnd(), WM_USER + 1, 1, 1, SMTO_NORMAL, 50, &result));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_EQ(result, 0u);
    worker.Unpark();
    // The late answer to the abandoned send does not become this one's.
    EXPECT_TRUE(SendMessageTimeoutA(worker.Hwnd(), WM_USER + 1, 5, 5, SMTO_NORMAL, 5000, &result));
    EXPECT_EQ(result, 10u);
}

TEST_F(Messages, WideSendsConvertTextsToTheAnsiCodePage) {
    HWND hwnd = Make("");
    std::string ansi = qw::codepage::Utf8ToAnsi("Привет");
    ASSERT_EQ(ansi.size(), 6u);
    SetWindowTextA(hwnd, ansi.c_str());
    WCHAR wide[16] = {};
    EXPECT_EQ(SendMessageW(hwnd, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(wide)), 6);
    EXPECT_EQ(std::u16string(wide), u"Привет");
    SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Мир"));
    char back[16] = {};
    GetWindowTextA(hwnd, back, sizeof back);
    EXPECT_EQ(qw::codepage::AnsiToUtf8(back), "Мир");
    EXPECT_EQ(FindWindowW(u"MsgClass", u"МИР"), hwnd);
}

TEST_F(Messages, BroadcastsReachTopLevelWindowsOnly) {
    HWND a = Make("A"), b = Make("B");
    Make("Child", WS_CHILD, a);
    Make("Messages", WS_OVERLAPPED, HWND_MESSAGE);
    UINT msg = RegisterWindowMessageA("TaskbarCreated");
    ASSERT_TRUE(PostMessageA(HWND_BROADCAST, msg, 1, 2));
    std::vector<HWND> got;
    MSG m;
    // The broadcast comes back through the desktop: wait for both.
    while (got.size() < 2 && GetMessageA(&m, HWND(), 0, 0) > 0)
        if (m.message == msg) got.push_back(m.hwnd);
    EXPECT_EQ(got, (std::vector<HWND>{b, a}));
    EXPECT_FALSE(PeekMessageA(&m, HWND(), msg, msg, PM_REMOVE));
    EXPECT_TRUE(SendMessageA(HWND_BROADCAST, WM_USER + 1, 0, 0));
    EXPECT_TRUE(SendNotifyMessageA(HWND_BROADCAST, WM_USER + 1, 0, 0));
}

TEST_F(Messages, TimersFireAfterTheirPeriodUntilKilled) {
    HWND hwnd = Make("T");
    auto start = Clock::now();
    ASSERT_EQ(SetTimer(hwnd, 7, 100, nullptr), 7u);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, HWND(), 0, 0));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_TRUE(KillTimer(hwnd, 7));
    EXPECT_FALSE(KillTimer(hwnd, 7));

    // A timer procedure is called by DispatchMessage; a thread timer gets its own number.
    UINT_PTR threadTimer = SetTimer(HWND(), 0, 1, OnTimer);
    ASSERT_NE(threadTimer, 0u);
    ASSERT_TRUE(GetMessageA(&msg, HWND(), 0, 0));
    EXPECT_FALSE(msg.hwnd);
    EXPECT_EQ(msg.wParam, threadTimer);
    DispatchMessageA(&msg);
    EXPECT_EQ(timerProcCalls, (std::vector<UINT_PTR>{threadTimer}));
    KillTimer(HWND(), threadTimer);
    MSG forged{HWND(), WM_TIMER, threadTimer, reinterpret_cast<LPARAM>(OnTimer), 0, {0, 0}};
    DispatchMessageA(&forged);  // no such timer any more: its procedure is not called
    EXPECT_EQ(timerProcCalls.size(), 1u);

    SetTimer(hwnd, 1, 10, nullptr);
    DestroyWindow(hwnd);  // takes its timers along
    EXPECT_FALSE(PeekMessageA(&msg, HWND(), WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(GetDoubleClickTime(), 500u);
}

TEST_F(Messages, TimersOnlyOnTheOwningThreadsWindows) {
    Worker worker("Other");
    SetLastError(0xdeadbeef);
    EXPECT_EQ(SetTimer(worker.Hwnd(), 1, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(Messages, MsgWaitWakesForNewInputOnly) {
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT),
              static_cast<DWORD>(WAIT_TIMEOUT));
    DWORD self = static_cast<DWORD>(gettid());
    std::thread([self] { PostThreadMessageA(self, WM_APP, 0, 0); }).join();
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_POSTMESSAGE), WAIT_OBJECT_0);
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, HWND(), 0, 0, PM_NOREMOVE));
    // Seen and left in the queue: no longer new, as Windows has it.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT),
              static_cast<DWORD>(WAIT_TIMEOUT));
    SetTimer(HWND(), 0, 10, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_TIMER), WAIT_OBJECT_0);

    HANDLE some(0x40);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &some, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Messages, TranslateTurnsKeysIntoCharacters) {
    HWND hwnd = Make("K");
    MSG key{hwnd, WM_KEYDOWN, 'A', 1, 0, {0, 0}};
    EXPECT_TRUE(TranslateMessage(&key));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('a'));
    MSG other{hwnd, WM_USER, 0, 0, 0, {0, 0}};
    EXPECT_FALSE(TranslateMessage(&other));
}

}  // namespace
