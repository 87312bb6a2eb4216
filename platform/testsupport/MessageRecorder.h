// The messages that windows received, in the order their procedures got them,
// for tests that compare them with a table of what Windows sends and when:
//
//   MessageRecorder recorder;
//   HWND hwnd = CreateRecordingWindow(recorder);
//   DestroyWindow(hwnd);
//   EXPECT_TRUE(recorder.Saw({WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
//
// A test's own window procedure records with Record(). A failed comparison shows
// both sequences with the messages' names.
#pragma once

#include <gtest/gtest.h>
#include <winuser.h>

#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qw::test {

// One message as a window procedure received it.
struct ReceivedMessage {
    HWND hwnd;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool fromOtherThread = false;  // InSendMessage() while it was handled
};

// A row of the table: the message, and what else it must have (unset: anything).
struct Expected {
    Expected(UINT m) : msg(m) {}  // NOLINT: rows are written as bare message numbers
    Expected(HWND h, UINT m) : hwnd(h), msg(m) {}
    Expected(HWND h, UINT m, WPARAM w, LPARAM l) : hwnd(h), msg(m), wParam(w), lParam(l) {}
    // A message sent by another thread (or process), or not.
    Expected& FromOtherThread(bool other = true) {
        fromOtherThread = other;
        return *this;
    }
    bool Matches(const ReceivedMessage& m) const;

    std::optional<HWND> hwnd;
    UINT msg;
    std::optional<WPARAM> wParam;
    std::optional<LPARAM> lParam;
    std::optional<bool> fromOtherThread;
};

class MessageRecorder {
public:
    // For a window procedure, at every message it receives; any thread.
    void Record(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // From now on only these messages are recorded (an empty list: all again).
    void Only(std::initializer_list<UINT> messages);

    std::vector<ReceivedMessage> Received() const;
    void Clear();
    // Waits until `count` messages have been recorded (by other threads); false after `deadline`.
    bool WaitFor(size_t count, std::chrono::milliseconds deadline = std::chrono::seconds(10)) const;

    // Whether the messages received are those of the table, in its order, and no others.
    testing::AssertionResult Saw(std::initializer_list<Expected> expected) const;

private:
    mutable std::mutex lock_;
    mutable std::condition_variable grew_;
    std::vector<ReceivedMessage> received_;
    std::vector<UINT> only_;
};

// A message's name as winuser.h spells it ("WM_CREATE", "WM_USER+5", "0xc012").
std::string MessageName(UINT msg);

// A window class whose windows record into the recorder given as CreateWindowExA's
// lpParam, from WM_NCCREATE on, and leave every message to DefWindowProcA.
// Registered once per process under the name returned.
const char* RecordingClass();
HWND CreateRecordingWindow(MessageRecorder& recorder, DWORD style = WS_OVERLAPPED,
                           HWND parent = HWND(), const char* title = "Recorded");

}  // namespace qw::test
