// MsgWaitForMultipleObjects over kernel objects and the thread's queue together.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <handleapi.h>
#include <synchapi.h>
#include <unistd.h>
#include <winerror.h>
#include <winuser.h>

#include <thread>

#include "testsupport/TestMachine.h"

namespace {

class MsgWait : public ::testing::Test {
protected:
    void SetUp() override {
        MSG msg;
        PeekMessageA(&msg, HWND(), 0, 0, PM_NOREMOVE);  // the queue exists
        events[0] = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        events[1] = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ASSERT_TRUE(events[0] && events[1]);
    }
    void TearDown() override {
        for (HANDLE h : events) CloseHandle(h);
    }
    qw::test::TestMachine machine;
    HANDLE events[2]{};
};

TEST_F(MsgWait, AnEventSetByAnotherThreadEndsTheWaitWithItsIndex) {
    EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 20, QS_ALLINPUT),
              static_cast<DWORD>(WAIT_TIMEOUT));
    HANDLE second = events[1];
    std::thread setter([second] { SetEvent(second); });
    EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, INFINITE, QS_ALLINPUT),
              WAIT_OBJECT_0 + 1);
    setter.join();
    // The auto-reset event is taken by the wait that reports it.
    SetEvent(events[0]);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, events, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, events, FALSE, 0, QS_ALLINPUT),
              static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(MsgWait, APostedMessageEndsTheWaitAsInputAfterTheObjects) {
    DWORD self = static_cast<DWORD>(gettid());
    std::thread poster([self] { PostThreadMessageA(self, WM_APP, 0, 0); });
    EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, INFINITE, QS_POSTMESSAGE),
              WAIT_OBJECT_0 + 2);
    poster.join();
    // A mask without posted messages does not wake for one.
    std::thread([self] { PostThreadMessageA(self, WM_APP, 1, 0); }).join();
    EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 20, QS_TIMER),
              static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(MsgWait, WaitAllNeedsEveryObjectAndInput) {
    SetEvent(events[0]);
    SetEvent(events[1]);
    EXPECT_EQ(MsgWaitForMultipleObjects(2, events, TRUE, 20, QS_POSTMESSAGE),
              static_cast<DWORD>(WAIT_TIMEOUT));
    DWORD self = static_cast<DWORD>(gettid());
    std::thread([self] { PostThreadMessageA(self, WM_APP, 0, 0); }).join();
    EXPECT_EQ(MsgWaitForMultipleObjects(2, events, TRUE, INFINITE, QS_POSTMESSAGE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(events[0], 0), static_cast<DWORD>(WAIT_TIMEOUT));  // taken
}

TEST_F(MsgWait, AHandleThatIsNotOpenFails) {
    HANDLE list[2] = {events[0], HANDLE(0x7ff0)};
    SetLastError(0xdeadbeef);
    EXPECT_EQ(MsgWaitForMultipleObjects(2, list, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
