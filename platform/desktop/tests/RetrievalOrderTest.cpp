// The order in which a thread's message calls take what came for it, as Windows
// has it: messages other threads sent are handled first (and never returned),
// then posted messages are returned, then timers — whether the send came from
// another thread of the process or from another process.
#include <gtest/gtest.h>
#include <winuser.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "BootedMachine.h"
#include "Peer.h"
#include "testsupport/MessageRecorder.h"

namespace qw::test {
namespace {

constexpr UINT kPosted = WM_APP + 1;
constexpr UINT kSent = WM_APP + 2;
constexpr UINT_PTR kTimer = 1;

// Sends kSent (5, 6) to a window from elsewhere and waits for its answer there.
class Sender {
public:
    virtual ~Sender() = default;
    virtual void Start(HWND hwnd) = 0;
    // Once the window's thread has handled the send.
    virtual void Finish() = 0;
};

class ThreadSender : public Sender {
public:
    void Start(HWND hwnd) override {
        thread_ = std::thread([this, hwnd] { result_ = SendMessageA(hwnd, kSent, 5, 6); });
    }
    void Finish() override {
        thread_.join();
        EXPECT_EQ(result_, 0);
    }

private:
    std::thread thread_;
    LRESULT result_ = -1;
};

class ProcessSender : public Sender {
public:
    void Start(HWND hwnd) override {
        char line[64];
        std::snprintf(line, sizeof line, "send 0x%08x %u 5 6", hwnd.value, kSent);
        peer_.Command(line);
    }
    void Finish() override { EXPECT_EQ(peer_.Expect("sent ").substr(0, 2), "0 "); }

private:
    Peer peer_;
};

class RetrievalOrder : public ::testing::TestWithParam<const char*> {
protected:
    std::unique_ptr<Sender> MakeSender() const {
        if (std::string(GetParam()) == "Thread") return std::make_unique<ThreadSender>();
        return std::make_unique<ProcessSender>();
    }
    BootedMachine booted;
};

TEST_P(RetrievalOrder, SentBeforePostedBeforeTimer) {
    auto sender = MakeSender();
    MessageRecorder recorder;
    recorder.Only({kPosted, kSent, WM_TIMER});
    HWND hwnd = CreateRecordingWindow(recorder);
    ASSERT_TRUE(hwnd);
    ASSERT_EQ(SetTimer(hwnd, kTimer, USER_TIMER_MINIMUM, nullptr), kTimer);
    ASSERT_TRUE(PostMessageA(hwnd, kPosted, 3, 4));
    sender->Start(hwnd);
    // All three are waiting before the thread first looks at its queue.
    ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_SENDMESSAGE), WAIT_OBJECT_0);
    ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_TIMER), WAIT_OBJECT_0);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    MSG msg;
    while (recorder.Received().size() < 3 && std::chrono::steady_clock::now() < deadline) {
        if (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    sender->Finish();
    // Gone before the machine shuts down, which would wait for its answer to the end of the
    // session.
    DestroyWindow(hwnd);
    EXPECT_TRUE(recorder.Saw({
        Expected(hwnd, kSent, 5, 6).FromOtherThread(),
        Expected(hwnd, kPosted, 3, 4).FromOtherThread(false),
        Expected(hwnd, WM_TIMER, kTimer, 0).FromOtherThread(false),
    }));
}

INSTANTIATE_TEST_SUITE_P(From, RetrievalOrder, ::testing::Values("Thread", "Process"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace qw::test
