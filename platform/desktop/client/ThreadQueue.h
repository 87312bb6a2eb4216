// One thread's message queue, made at the thread's first window-manager call:
// the thread's connection to the desktop server, and the parts it is made of —
// posted messages (PostedQueue), timers (ThreadTimers), the links to other
// threads (ThreadLinks), the thread's own sends and their answers (SendChannel),
// what other threads sent to it (IncomingSends), accessibility events
// (WinEventQueue), mouse and keyboard input (InputQueue). At thread exit the connection closes and
// the desktop destroys the thread's windows.
//
// Retrieve and WaitForInput are the thread looking at its queue; they read what
// arrived, and Retrieve takes it in Windows' order (Retrieve in ThreadQueue.cpp).
// What the server's events do to the parts is in ServerEvents.cpp.
#pragma once

#include <errhandlingapi.h>
#include <winuser.h>

#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "desktop/client/Connection.h"
#include "desktop/client/IncomingSends.h"
#include "desktop/client/InputQueue.h"
#include "desktop/client/MessageFilter.h"
#include "desktop/client/PostedQueue.h"
#include "desktop/client/SendChannel.h"
#include "desktop/client/ThreadLinks.h"
#include "desktop/client/ThreadTimers.h"
#include "desktop/client/WinEventQueue.h"
#include "desktop/protocol/SharedWindowTable.h"

namespace qw {
class Waitable;
}

namespace qw::desktop {

class ThreadQueue final : public proto::EventSink, private LinkFrames {
public:
    // This thread's queue, made and connected on first use.
    static ThreadQueue& Current();
    ThreadQueue();
    ~ThreadQueue() override;

    uint32_t Tid() const { return tid_; }
    uint32_t Pid() const { return pid_; }

    // The connection to the server. False when the desktop could not be reached or went away.
    bool Connected() const { return server_ && !server_->Lost(); }
    // A request to the server. False (ERROR_PIPE_NOT_CONNECTED set) when it is unreachable.
    template <class Request>
    bool Call(const Request& request, typename proto::ReplyOf<Request>::type* reply,
              int* fd = nullptr) {
        if (Connected() && server_->Call(request, reply, serverFrames_, fd)) return true;
        ServerLost();
        return false;
    }
    // A request whose reply carries a Windows error: true when the desktop answered
    // without one, else false with the last error set (the reply's, or
    // ERROR_PIPE_NOT_CONNECTED).
    template <class Request>
    bool CallChecked(const Request& request, typename proto::ReplyOf<Request>::type* reply) {
        if (!Call(request, reply)) return false;
        if (reply->error == 0) return true;
        SetLastError(reply->error);
        return false;
    }
    // The same, handing `fd` (a copy) to the server with the request.
    template <class Request>
    bool CallPassing(int fd, const Request& request,
                     typename proto::ReplyOf<Request>::type* reply) {
        if (Connected()) server_->PassFd(fd);
        return Call(request, reply);
    }
    template <class Notice>
    bool Notify(const Notice& notice) {
        if (Connected() && server_->Notify(notice)) return true;
        ServerLost();
        return false;
    }

    // The shared window table, and the facts of a live window in it.
    const SharedWindowTable* Table() const;
    bool Facts(HWND hwnd, WindowFacts* facts) const;
    bool Owns(HWND hwnd) const;  // the window belongs to this thread

    // The parts.
    ThreadTimers& Timers() { return timers_; }
    SendChannel& Sends() { return sends_; }
    IncomingSends& Incoming() { return incoming_; }
    WinEventQueue& WinEvents() { return winEvents_; }
    ThreadLinks& Links() { return links_; }

    // A message posted to this thread (the window is this thread's, or null).
    void PostLocal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void PostQuit(int exitCode);
    // The window is gone: its queued messages and timers go too.
    void ForgetWindow(HWND hwnd);

    // GetMessage (wait) and PeekMessage (flags: PM_*).
    bool Retrieve(MSG* msg, const MessageFilter& filter, UINT flags, bool wait);
    // MsgWaitForMultipleObjects: WAIT_OBJECT_0 + i when objects[i] is signalled (with `all`,
    // WAIT_OBJECT_0 once all are and input came), WAIT_OBJECT_0 + objects.size() when input
    // of `mask` arrived since the thread last looked at its queue, WAIT_TIMEOUT after timeoutMs.
    DWORD WaitForInput(DWORD mask, DWORD timeoutMs,
                       std::span<const std::shared_ptr<Waitable>> objects = {}, bool all = false);

    // Handles the messages other threads sent and the accessibility events that
    // arrived, in the calls where Windows handles them.
    void HandleIncomingSends();
    bool AnythingIncoming() const { return winEvents_.Pending() || incoming_.AnyReady(); }
    // Waits for the server, the links or one of `extra` (polled for the caller) to
    // speak, and files what they said.
    void Block(int timeoutMs, std::span<pollfd> extra = {});
    // The link to thread `tid` of `pid`, made through the server when there is none; null
    // when none can be made.
    ThreadLink* LinkTo(uint32_t tid, uint32_t pid);
    // Drops the links that broke; the sends that waited on one get 0 once the
    // desktop has seen their thread end.
    void SweepLinks();

    // Events from the server (ServerEvents.cpp).
    void On(const proto::PostedEvent& event) override;
    void On(const proto::SentEvent& event) override;
    void On(const proto::SendDoneEvent& event) override;
    void On(const proto::WindowGoneEvent& event) override;
    void On(const proto::WinEventEvent& event) override;
    void On(const proto::LinkedEvent& event) override;
    void On(const proto::FencedEvent& event) override;
    // The answer to a message box of this thread (MessageBox.cpp).
    void On(const proto::BoxAnsweredEvent& event) override;
    // Input the desktop gave this thread's windows, and the mouse leaving one (InputQueue.h).
    void On(const proto::InputArrivedEvent& event) override;
    void On(const proto::MouseLeftEvent& event) override;
    // A hook another process set on this thread (RemoteHooks.cpp).
    void On(const proto::RemoteHookChangedEvent& event) override;
    // The answer to this thread's message box `id`, once it came.
    bool TakeBoxAnswer(uint32_t id, uint32_t* answer);

private:
    // What one look at the queue found.
    enum class Took { Nothing, Message, Swallowed };
    Took TakeNext(MSG* msg, const MessageFilter& filter, UINT types, bool remove);
    Took TakePosted(MSG* msg, const MessageFilter& filter, bool remove);
    Took TakeInput(MSG* msg, const MessageFilter& filter, bool remove);
    Took TakePaint(MSG* msg, const MessageFilter& filter, bool remove);
    // Reads what has arrived, without waiting.
    void Drain();
    // Frames over a link.
    void On(ThreadLink& link, const proto::PeerSend& frame) override;
    void On(ThreadLink& link, const proto::PeerReply& frame) override;
    // The desktop went away: the thread's windows are gone and its message loop ends.
    void ServerLost();

    uint32_t pid_;
    uint32_t tid_;
    std::unique_ptr<Connection> server_;
    EventFrames serverFrames_{*this};
    bool lostNoticed_ = false;

    // The queue's status: QS_* bits that arrived since the thread last looked, and when it did.
    DWORD changed_ = 0;
    uint64_t lastLook_ = 0;  // microseconds
    int sinceRead_ = 0;      // retrievals served from posted messages without reading the socket

    PostedQueue posted_;
    ThreadTimers timers_;
    ThreadLinks links_;
    SendChannel sends_{*this};
    IncomingSends incoming_{*this};
    WinEventQueue winEvents_;
    InputQueue input_{*this};
    std::unordered_map<uint32_t, uint32_t> boxAnswers_;  // box -> its answer
};

}  // namespace qw::desktop
