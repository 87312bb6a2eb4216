// The foreground window and out-of-context accessibility events, in-process.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <winerror.h>
#include <winuser.h>

#include <thread>
#include <vector>

#include "PrintHandles.h"
#include "testsupport/TestMachine.h"

namespace {

struct Event {
    DWORD event;
    HWND hwnd;
    DWORD thread;
    bool operator==(const Event&) const = default;
};

std::vector<Event> heard;

void CALLBACK Record(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG idChild,
                     DWORD thread, DWORD) {
    EXPECT_EQ(idObject, OBJID_WINDOW);
    EXPECT_EQ(idChild, CHILDID_SELF);
    heard.push_back({event, hwnd, thread});
}

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

class Events : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "EventClass";
        ASSERT_NE(RegisterClassA(&wc), 0);
        heard.clear();
    }
    static HWND Make(const char* title, DWORD style = WS_OVERLAPPED, HWND parent = HWND()) {
        return CreateWindowExA(0, "EventClass", title, style, 0, 0, 1, 1, parent, HMENU(),
                               HINSTANCE(), nullptr);
    }
    qw::test::TestMachine machine;
};

TEST_F(Events, ForegroundHookHearsChangesThroughTheMessageLoop) {
    EXPECT_FALSE(GetForegroundWindow());
    HWND top = Make("Top");
    HWND child = Make("Child", WS_CHILD, top);
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND,
                                         HMODULE(), Record, 0, 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(hook);
    EXPECT_TRUE(SetForegroundWindow(child));
    EXPECT_EQ(GetForegroundWindow(), top);  // always the top-level window
    EXPECT_TRUE(heard.empty());             // not before the thread looks at its queue
    Pump();
    DWORD self = static_cast<DWORD>(gettid());
    EXPECT_EQ(heard, (std::vector<Event>{{EVENT_SYSTEM_FOREGROUND, top, self}}));
    EXPECT_TRUE(SetForegroundWindow(top));  // no change, no event
    Pump();
    EXPECT_EQ(heard.size(), 1u);

    std::thread([hook] {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(UnhookWinEvent(hook));  // only the installing thread may
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }).join();
    DestroyWindow(top);
    EXPECT_FALSE(GetForegroundWindow());
    EXPECT_TRUE(UnhookWinEvent(hook));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(UnhookWinEvent(hook));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetForegroundWindow(Make("Later"));
    Pump();
    EXPECT_EQ(heard.size(), 1u);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SetForegroundWindow(top));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(Events, ObjectEventsFollowAWindowsLife) {
    HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_NAMECHANGE, HMODULE(), Record,
                        static_cast<DWORD>(getpid()), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(hook);
    HWND hwnd = Make("Named");
    ShowWindow(hwnd, SW_SHOW);
    SetWindowTextA(hwnd, "Renamed");
    ShowWindow(hwnd, SW_HIDE);
    DestroyWindow(hwnd);
    Pump();
    DWORD self = static_cast<DWORD>(gettid());
    std::vector<Event> expected = {
        {EVENT_OBJECT_CREATE, hwnd, self}, {EVENT_OBJECT_NAMECHANGE, hwnd, self},
        {EVENT_OBJECT_SHOW, hwnd, self},   {EVENT_OBJECT_NAMECHANGE, hwnd, self},
        {EVENT_OBJECT_HIDE, hwnd, self},   {EVENT_OBJECT_DESTROY, hwnd, self},
    };
    EXPECT_EQ(heard, expected);

    // The thread's own events can be left out.
    HWINEVENTHOOK others = SetWinEventHook(EVENT_MIN, EVENT_MAX, HMODULE(), Record, 0, 0,
                                           WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNTHREAD);
    UnhookWinEvent(hook);
    heard.clear();
    DestroyWindow(Make("Mine"));
    Pump();
    EXPECT_TRUE(heard.empty());
    UnhookWinEvent(others);
}

TEST_F(Events, HooksThatCannotBeInstalledAreRefused) {
    struct Case {
        DWORD min, max;
        WINEVENTPROC proc;
        HMODULE module;
        DWORD flags;
        DWORD error;
    } cases[] = {
        {1, 2, nullptr, HMODULE(), WINEVENT_OUTOFCONTEXT, ERROR_INVALID_FILTER_PROC},
        {5, 4, Record, HMODULE(), WINEVENT_OUTOFCONTEXT, ERROR_INVALID_HOOK_FILTER},
        {1, 2, Record, HMODULE(), WINEVENT_INCONTEXT, ERROR_HOOK_NEEDS_HMOD},
        {1, 2, Record, HMODULE(0x40), WINEVENT_INCONTEXT, ERROR_NOT_SUPPORTED},
        {1, 2, Record, HMODULE(), 0x80, ERROR_INVALID_FLAGS},
    };
    for (const Case& c : cases) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(SetWinEventHook(c.min, c.max, c.module, c.proc, 0, 0, c.flags));
        EXPECT_EQ(GetLastError(), c.error);
    }
}

}  // namespace
