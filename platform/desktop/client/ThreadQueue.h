// One thread's message queue: its connection to the desktop, the posted and
// sent messages that arrived, its timers, the quit flag, and the sends it
// waits for. Made at the thread's first window-manager call; at thread exit its
// connection closes and the desktop destroys the thread's windows.
//
// Sent messages from other threads are handled only inside the calls that
// Windows handles them in: GetMessage, PeekMessage, WaitMessage and while this
// thread itself waits in SendMessage, so two threads that send to each other
// both get their answers.
#pragma once

#include <errhandlingapi.h>
#include <winuser.h>

#include <deque>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/client/Connection.h"
#include "desktop/client/Marshal.h"
#include "desktop/protocol/SharedWindowTable.h"

struct pollfd;

namespace qw {
class Waitable;
}

namespace qw::desktop {

class ThreadQueue final : public proto::EventSink {
public:
    // This thread's queue, made and connected on first use.
    static ThreadQueue& Current();

    uint32_t Tid() const { return tid_; }
    uint32_t Pid() const { return pid_; }
    // False when the desktop could not be reached or went away.
    bool Connected() const { return link_ && !link_->Lost(); }
    const SharedWindowTable* Table() const;

    // A request to the desktop. False (ERROR_PIPE_NOT_CONNECTED set) when it is unreachable.
    template <class Request>
    bool Call(const Request& request, typename proto::ReplyOf<Request>::type* reply,
              int* fd = nullptr) {
        if (Connected() && link_->Call(request, reply, serverFrames_, fd)) return true;
        LinkLost();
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
    template <class Notice>
    bool Notify(const Notice& notice) {
        if (Connected() && link_->Notify(notice)) return true;
        LinkLost();
        return false;
    }

    // The facts of a live window from the shared table.
    bool Facts(HWND hwnd, WindowFacts* facts) const;
    bool Owns(HWND hwnd) const;  // the window belongs to this thread

    // Posted messages.
    void PostLocal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void PostQuit(int exitCode);
    // A post went through the server: a later send over a link waits for it.
    void PostedThroughServer() { ++serverPosts_; }

    // GetMessage (wait) and PeekMessage (flags: PM_*).
    bool Retrieve(MSG* msg, HWND filter, UINT first, UINT last, UINT flags, bool wait);
    // MsgWaitForMultipleObjects: WAIT_OBJECT_0 + i when objects[i] is signalled (with `all`,
    // WAIT_OBJECT_0 once all are and input came), WAIT_OBJECT_0 + objects.size() when input
    // of `mask` arrived since the thread last looked at its queue, WAIT_TIMEOUT after timeoutMs.
    DWORD WaitForInput(DWORD mask, DWORD timeoutMs,
                       std::span<const std::shared_ptr<Waitable>> objects = {}, bool all = false);

    // A send to a window of another thread (`owner` its facts), straight over a link
    // to that thread. False with the last error set.
    bool SendAndWait(HWND hwnd, const WindowFacts& owner, UINT msg, WPARAM wParam, LPARAM lParam,
                     UINT smtoFlags, DWORD timeoutMs, LRESULT* result);
    // Window-manager work for a window of another thread (Internal.h).
    bool SendInternal(HWND hwnd, UINT op, WPARAM wParam, LPARAM lParam, LRESULT* result);
    bool SendNotify(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    // Handles the messages other threads sent and the accessibility events that
    // arrived, in the calls where Windows handles them.
    void HandleIncomingSends();
    void AddEventHook(uint32_t hook, WINEVENTPROC proc) { eventHooks_[hook] = proc; }
    void RemoveEventHook(uint32_t hook) { eventHooks_.erase(hook); }
    bool InSend() const;
    DWORD InSendFlags() const;
    bool ReplyEarly(LRESULT result);

    // Timers of this thread.
    UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
    bool KillTimer(HWND hwnd, UINT_PTR id);
    bool IsTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) const;

    // The window is gone: its queued messages and timers go too.
    void ForgetWindow(HWND hwnd);

    void On(const proto::PostedEvent& event) override;
    void On(const proto::SentEvent& event) override;
    void On(const proto::SendDoneEvent& event) override;
    void On(const proto::WindowGoneEvent& event) override;
    void On(const proto::WinEventEvent& event) override;
    void On(const proto::LinkedEvent& event) override;
    void On(const proto::FencedEvent& event) override;
    void On(const proto::BoxAnsweredEvent& event) override;
    // A hook another process set on this thread (RemoteHooks.cpp).
    void On(const proto::RemoteHookChangedEvent& event) override;
    // The answer to this thread's message box `id`, once it came.
    bool TakeBoxAnswer(uint32_t id, uint32_t* answer);

    ThreadQueue();
    ~ThreadQueue() override;

private:
    // A socket pair with another thread: sends and their answers, both ways.
    struct Link;
    class PeerHandler;

    struct Incoming {
        uint64_t serverId = 0;  // sent through the server and answered there
        uint32_t linkTid = 0;   // or sent over the link to this thread
        uint32_t linkSendId = 0;
        uint32_t fence = 0;  // held until this fence from the link's thread has come
        HWND hwnd;
        UINT msg = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        uint32_t flags = 0;
        uint32_t senderPid = 0;
        std::string data;
    };
    struct InSendContext {
        uint64_t serverId;
        uint32_t linkTid;
        uint32_t linkSendId;
        bool notify;
        bool replied;
        UINT msg;
        const marshal::Unpacked* unpacked;
    };
    struct Timer {
        HWND hwnd;
        UINT_PTR id;
        UINT interval;
        TIMERPROC proc;
        uint64_t due;  // microseconds of the monotonic clock
    };
    struct Result {
        int64_t result;
        uint32_t error;
        std::string data;
    };

    void Drain();
    // Waits for the server, the links or one of `extra` (polled for the caller) to speak.
    void Block(int timeoutMs, std::span<pollfd> extra = {});
    void Answer(const Incoming& in, LRESULT result, uint32_t error, std::string data);
    bool Ready(const Incoming& in) const;
    bool AnythingToHandle() const;
    Link* LinkTo(uint32_t tid, uint32_t pid);
    Link* FindLink(uint32_t tid);
    void OnPeer(Link& link, const proto::PeerSend& frame);
    void OnPeer(Link& link, const proto::PeerReply& frame);
    // Drops the links that broke; the sends that waited on one get 0 once the
    // desktop has seen their thread end.
    void SweepLinks();
    void LinkLost();
    void HandleIncoming(Incoming& in);
    bool Matches(const MSG& m, HWND filter, UINT first, UINT last) const;
    bool TakePosted(MSG* msg, HWND filter, UINT first, UINT last, bool remove);
    bool TakeTimer(MSG* msg, HWND filter, UINT first, UINT last, bool remove);
    bool TimerBecameDue(uint64_t now) const;
    // The keyboard hook may swallow a keystroke message; posted keystrokes pass it
    // as input would, there being no keyboard yet.
    bool KeyHookSwallows(const MSG& msg, bool remove);
    bool Retrieved(MSG* msg, bool remove);
    bool WaitResult(uint32_t sendId, UINT smtoFlags, DWORD timeoutMs, Result* result);

    uint32_t pid_;
    uint32_t tid_;
    std::unique_ptr<Connection> link_;
    bool lostNoticed_ = false;

    std::deque<MSG> posted_;
    std::deque<Incoming> incoming_;
    std::deque<proto::WinEventEvent> winEvents_;
    std::unordered_map<uint32_t, WINEVENTPROC> eventHooks_;
    std::vector<InSendContext> inSend_;
    bool quit_ = false;
    int quitCode_ = 0;
    DWORD changed_ = 0;      // QS_* bits that arrived since the thread last looked
    int sinceRead_ = 0;      // retrievals served from posted_ without reading the socket
    uint64_t lastLook_ = 0;  // when it last looked (microseconds)

    std::vector<Timer> timers_;

    EventFrames serverFrames_{*this};
    std::vector<std::unique_ptr<Link>> links_;
    std::unordered_map<uint32_t, uint32_t> sentOver_;  // send -> thread of the link it took
    uint64_t serverPosts_ = 0;                         // posts that went through the server
    uint32_t nextFence_ = 0;
    std::unordered_map<uint32_t, uint32_t> fences_;  // thread -> the last fence it passed

    uint32_t nextSendId_ = 0;
    std::set<uint32_t> awaiting_;
    std::unordered_map<uint32_t, uint32_t> boxAnswers_;  // box -> its answer
    std::unordered_map<uint32_t, Result> results_;
};

}  // namespace qw::desktop
