// Thread hooks in the in-process desktop.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <winerror.h>
#include <winuser.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "PrintHandles.h"
#include "testsupport/TestMachine.h"

namespace {

std::vector<std::string> calls;
std::atomic<uint32_t> hookThread{0};
HHOOK older, newer;

LRESULT CALLBACK Answer(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_USER) return 77;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK OnCall(int code, WPARAM wp, LPARAM lp) {
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (cwp->message == WM_USER)
        calls.push_back("call " + std::to_string(wp) + " " + std::to_string(cwp->wParam) + "," +
                        std::to_string(cwp->lParam));
    hookThread = static_cast<uint32_t>(gettid());
    return CallNextHookEx(HHOOK(), code, wp, lp);
}

LRESULT CALLBACK OnReturn(int code, WPARAM wp, LPARAM lp) {
    const auto* ret = reinterpret_cast<const CWPRETSTRUCT*>(lp);
    if (ret->message == WM_USER)
        calls.push_back("return " + std::to_string(wp) + " " + std::to_string(ret->lResult));
    return CallNextHookEx(HHOOK(), code, wp, lp);
}

LRESULT CALLBACK Newer(int code, WPARAM wp, LPARAM lp) {
    calls.push_back("newer");
    return CallNextHookEx(newer, code, wp, lp);
}

LRESULT CALLBACK Older(int code, WPARAM wp, LPARAM lp) {
    calls.push_back("older");
    return CallNextHookEx(older, code, wp, lp);
}

LRESULT CALLBACK Retrieval(int code, WPARAM wp, LPARAM lp) {
    auto* msg = reinterpret_cast<MSG*>(lp);
    calls.push_back("get " + std::to_string(wp) + " " + std::to_string(msg->wParam));
    msg->wParam += 100;  // the hook may change what the caller gets
    return CallNextHookEx(HHOOK(), code, wp, lp);
}

LRESULT CALLBACK Keys(int code, WPARAM vk, LPARAM lp) {
    calls.push_back("key " + std::to_string(code) + " " + std::string(1, static_cast<char>(vk)));
    if (code == HC_ACTION && vk == 'A') return 1;  // swallowed
    return CallNextHookEx(HHOOK(), code, vk, lp);
}

class Hooks : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = Answer;
        wc.lpszClassName = "HookClass";
        ASSERT_NE(RegisterClassA(&wc), 0);
        hwnd = CreateWindowExA(0, "HookClass", "Hooked", WS_OVERLAPPED, 0, 0, 1, 1, HWND(), HMENU(),
                               HINSTANCE(), nullptr);
        ASSERT_TRUE(hwnd);
    }
    static DWORD Self() { return static_cast<DWORD>(gettid()); }
    static HHOOK Set(int id, HOOKPROC proc) {
        return SetWindowsHookExA(id, proc, HINSTANCE(), Self());
    }
    qw::test::TestMachine machine;
    HWND hwnd;
};

TEST_F(Hooks, WindowProcedureHooksSeeSentMessagesAndTheirResults) {
    HHOOK call = Set(WH_CALLWNDPROC, OnCall);
    HHOOK ret = Set(WH_CALLWNDPROCRET, OnReturn);
    ASSERT_TRUE(call);
    ASSERT_TRUE(ret);
    EXPECT_EQ(SendMessageA(hwnd, WM_USER, 1, 2), 77);
    EXPECT_EQ(calls, (std::vector<std::string>{"call 1 1,2", "return 1 77"}));

    // From another thread: not sent by this thread, but by this process.
    calls.clear();
    std::atomic<bool> done{false};
    std::thread sender([&] {
        EXPECT_EQ(SendMessageA(hwnd, WM_USER, 3, 4), 77);
        done = true;
        PostMessageA(hwnd, WM_NULL, 0, 0);  // wakes the loop below
    });
    MSG msg;
    while (!done && GetMessageA(&msg, HWND(), 0, 0) > 0) DispatchMessageA(&msg);
    sender.join();
    EXPECT_EQ(calls, (std::vector<std::string>{"call 0 3,4", "return 1 77"}));

    // A dispatched message is no sent one.
    calls.clear();
    MSG posted{hwnd, WM_USER, 5, 6, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageA(&posted), 77);
    EXPECT_TRUE(calls.empty());

    EXPECT_TRUE(UnhookWindowsHookEx(call));
    EXPECT_TRUE(UnhookWindowsHookEx(ret));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(UnhookWindowsHookEx(ret));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HOOK_HANDLE));
    SendMessageA(hwnd, WM_USER, 0, 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Hooks, TheNewestHookComesFirstAndPassesOn) {
    older = Set(WH_CALLWNDPROC, Older);
    newer = Set(WH_CALLWNDPROC, Newer);
    SendMessageA(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"newer", "older"}));
    UnhookWindowsHookEx(newer);
    UnhookWindowsHookEx(older);
}

TEST_F(Hooks, RetrievalHooksSeeAndMayChangeWhatTheQueueGives) {
    HHOOK get = Set(WH_GETMESSAGE, Retrieval);
    HHOOK keys = Set(WH_KEYBOARD, Keys);
    PostMessageA(hwnd, WM_USER + 1, 1, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, HWND(), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 101u);
    ASSERT_TRUE(GetMessageA(&msg, HWND(), 0, 0));
    EXPECT_EQ(msg.wParam, 101u);
    EXPECT_EQ(calls, (std::vector<std::string>{"get 0 1", "get 1 1"}));

    calls.clear();
    PostMessageA(hwnd, WM_KEYDOWN, 'A', 1);
    PostMessageA(hwnd, WM_KEYDOWN, 'B', 1);
    ASSERT_TRUE(GetMessageA(&msg, HWND(), 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(msg.wParam, 'B' + 100u);  // 'A' was swallowed
    EXPECT_EQ(calls, (std::vector<std::string>{"key 0 A", "key 0 B", "get 1 66"}));
    UnhookWindowsHookEx(get);
    UnhookWindowsHookEx(keys);
}

TEST_F(Hooks, AHookOnAnotherThreadOfTheProcessRunsThere) {
    std::atomic<DWORD> worker{0};
    std::atomic<bool> hooked{false};
    std::thread other([&] {
        HWND mine = CreateWindowExA(0, "HookClass", "Other", WS_OVERLAPPED, 0, 0, 1, 1, HWND(),
                                    HMENU(), HINSTANCE(), nullptr);
        worker = static_cast<DWORD>(gettid());
        while (!hooked) std::this_thread::yield();
        SendMessageA(mine, WM_USER, 8, 9);
    });
    while (worker == 0) std::this_thread::yield();
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, OnCall, HINSTANCE(), worker);
    ASSERT_TRUE(hook);
    hooked = true;
    other.join();
    EXPECT_EQ(hookThread, worker.load());
    EXPECT_EQ(calls, (std::vector<std::string>{"call 1 8,9"}));
    UnhookWindowsHookEx(hook);
}

TEST_F(Hooks, HooksThatCannotBeSetAreRefused) {
    struct Case {
        int id;
        HOOKPROC proc;
        HINSTANCE module;
        DWORD thread;
        DWORD error;
    } cases[] = {
        {99, OnCall, HINSTANCE(), Self(), ERROR_INVALID_HOOK_FILTER},
        {WH_CALLWNDPROC, nullptr, HINSTANCE(), Self(), ERROR_INVALID_FILTER_PROC},
        {WH_CALLWNDPROC, OnCall, HINSTANCE(), 0, ERROR_HOOK_NEEDS_HMOD},  // every thread
        {WH_CALLWNDPROC, OnCall, HINSTANCE(), 1, ERROR_HOOK_NEEDS_HMOD},  // another process's
        {WH_GETMESSAGE, OnCall, HINSTANCE(0x40), 0, ERROR_NOT_SUPPORTED},
        {WH_CBT, OnCall, HINSTANCE(), Self(), ERROR_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(SetWindowsHookExA(c.id, c.proc, c.module, c.thread)) << c.id;
        EXPECT_EQ(GetLastError(), c.error) << c.id;
    }
}

}  // namespace
