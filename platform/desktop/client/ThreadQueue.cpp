#include "desktop/client/ThreadQueue.h"

#include <poll.h>
#include <unistd.h>
#include <winerror.h>

#include <cerrno>

#include "desktop/client/Clock.h"
#include "desktop/client/DesktopConnector.h"
#include "desktop/client/LocalWindows.h"
#include "desktop/client/QueueHooks.h"
#include "desktop/client/UpdateRegions.h"
#include "kernel/InputIdle.h"
#include "kernel/Waitable.h"

namespace qw::desktop {
namespace {

thread_local std::unique_ptr<ThreadQueue> current;

constexpr DWORD kPostedBits = QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
constexpr int kReadEvery = 32;

}  // namespace

ThreadQueue& ThreadQueue::Current() {
    if (!current) current = std::make_unique<ThreadQueue>();
    return *current;
}

ThreadQueue::ThreadQueue()
    : pid_(static_cast<uint32_t>(getpid())), tid_(static_cast<uint32_t>(gettid())) {
    int fd = DesktopConnector::Get().Connect();
    if (fd < 0) return;
    server_ = std::make_unique<Connection>(fd);
    proto::HelloReply reply;
    int tableFd = -1;
    if (!server_->Greet(pid_, tid_, &reply, &tableFd) || tableFd < 0) {
        server_.reset();
        return;
    }
    DesktopConnector::Get().AttachTable(tableFd);
}

ThreadQueue::~ThreadQueue() {
    // The desktop destroys the thread's windows when the connection closes.
    for (HWND hwnd : LocalWindows::OfThread(tid_)) LocalWindows::Remove(hwnd);
}

const SharedWindowTable* ThreadQueue::Table() const {
    return DesktopConnector::Get().Table();
}

bool ThreadQueue::Facts(HWND hwnd, WindowFacts* facts) const {
    return ReadWindow(Table(), hwnd.value, facts);
}

bool ThreadQueue::Owns(HWND hwnd) const {
    WindowFacts f;
    return Facts(hwnd, &f) && f.tid == tid_ && f.pid == pid_;
}

void ThreadQueue::ServerLost() {
    SetLastError(ERROR_PIPE_NOT_CONNECTED);
    if (!server_ || lostNoticed_) return;
    lostNoticed_ = true;
    links_.Clear();
    sends_.LinksLost();
    for (HWND hwnd : LocalWindows::OfThread(tid_)) {
        LocalWindows::Remove(hwnd);
        ForgetWindow(hwnd);
    }
    posted_.Quit(0);
    changed_ |= kPostedBits;
}

void ThreadQueue::PostLocal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    posted_.Add(MSG{hwnd, msg, wParam, lParam, MessageTime(), {0, 0}});
    changed_ |= kPostedBits;
}

void ThreadQueue::PostQuit(int exitCode) {
    posted_.Quit(exitCode);
    changed_ |= kPostedBits;
}

void ThreadQueue::ForgetWindow(HWND hwnd) {
    posted_.Forget(hwnd);
    timers_.Forget(hwnd);
    input_.Forget(hwnd);
}

void ThreadQueue::Drain() {
    Block(0);
}

void ThreadQueue::Block(int timeoutMs, std::span<pollfd> extra) {
    if (!Connected()) {
        while (poll(extra.data(), extra.size(), timeoutMs) < 0 && errno == EINTR) {
        }
        return;
    }
    if (links_.Empty() && extra.empty()) {
        if (server_->Pump(timeoutMs, serverFrames_) == Connection::Wait::Lost) ServerLost();
        return;
    }
    // The server's connection and every link, whichever speaks first.
    std::vector<pollfd> fds;
    fds.push_back(pollfd{server_->Fd(), POLLIN, 0});
    links_.AddPollFds(&fds);
    size_t linkFds = fds.size() - 1;
    fds.insert(fds.end(), extra.begin(), extra.end());
    int rc;
    do {
        rc = poll(fds.data(), fds.size(), timeoutMs);
    } while (rc < 0 && errno == EINTR);
    if (rc <= 0) return;
    if (fds[0].revents != 0 && server_->Pump(0, serverFrames_) == Connection::Wait::Lost) {
        ServerLost();
        return;
    }
    links_.Read(std::span<const pollfd>(fds).subspan(1, linkFds), *this);
    SweepLinks();
}

ThreadLink* ThreadQueue::LinkTo(uint32_t tid, uint32_t pid) {
    if (ThreadLink* l = links_.Find(tid)) return l;
    proto::LinkReply reply;
    int fd = -1;
    if (!Call(proto::LinkRequest{tid}, &reply, &fd)) return nullptr;
    if (reply.error != 0 || fd < 0) {
        if (fd >= 0) close(fd);
        return nullptr;
    }
    return &links_.Add(tid, pid, fd);
}

void ThreadQueue::SweepLinks() {
    links_.Sweep([this](uint32_t tid) {
        if (!sends_.WaitsOn(tid)) return;
        // Its thread ended (or broke the link): once the desktop has taken its
        // windows away, the sends that waited get 0, as for a receiver that died.
        proto::AwaitEndReply ended;
        Call(proto::AwaitEndRequest{tid}, &ended);
        sends_.ThreadEnded(tid);
    });
}

void ThreadQueue::On(ThreadLink& link, const proto::PeerSend& frame) {
    if (!incoming_.Arrived(link, frame)) {
        link.broken = true;
        return;
    }
    changed_ |= QS_SENDMESSAGE;
}

void ThreadQueue::On(ThreadLink& link, const proto::PeerReply& frame) {
    sends_.Answered(link.tid, frame);
}

void ThreadQueue::HandleIncomingSends() {
    // Sent messages first, then the accessibility events, one at a time: a
    // procedure called here may send on and be sent to meanwhile.
    while (incoming_.HandleNext() || winEvents_.RunNext()) {
    }
}

bool ThreadQueue::Retrieve(MSG* msg, const MessageFilter& filter, UINT flags, bool wait) {
    UINT types = HIWORD(flags) != 0 ? HIWORD(flags) : (QS_ALLINPUT | QS_ALLPOSTMESSAGE);
    bool remove = (flags & PM_REMOVE) != 0;
    bool fresh = false;  // Block() has just read what arrived
    for (;;) {
        // With posted messages waiting here already, the socket is read every so
        // many messages instead of at every call: a message sent meanwhile still
        // comes before the posted ones once it is read.
        if (!fresh && (posted_.Empty() || ++sinceRead_ >= kReadEvery)) {
            Drain();
            sinceRead_ = 0;
        }
        fresh = false;
        Took took = TakeNext(msg, filter, types, remove);
        if (took == Took::Message) {
            hooks::Retrieving(msg, remove);
            return true;
        }
        if (took == Took::Swallowed) {
            fresh = true;  // nothing new was read: look again without a read
            continue;
        }
        // Found empty: the process waits for input, which is what WaitForInputIdle waits for.
        processes::SignalInputIdle();
        if (!wait) return false;
        int timerMs = -1;
        if (types & QS_TIMER) {
            // Only timers this call could return may end the wait.
            uint64_t now = NowUs();
            uint64_t next = timers_.NextDue(filter, now);
            if (next != UINT64_MAX) timerMs = WaitMs(next - now);
        }
        Block(timerMs);
        fresh = true;
    }
}

// Windows' order: sent messages (handled here, never returned), posted messages
// and then the quit, input, paint, timers.
ThreadQueue::Took ThreadQueue::TakeNext(MSG* msg, const MessageFilter& filter, UINT types,
                                        bool remove) {
    if (types & QS_SENDMESSAGE) HandleIncomingSends();
    changed_ = 0;
    lastLook_ = NowUs();
    Took took = Took::Nothing;
    if (types & kPostedBits) took = TakePosted(msg, filter, remove);
    if (took == Took::Nothing && (types & QS_INPUT)) took = TakeInput(msg, filter, remove);
    if (took == Took::Nothing && (types & QS_PAINT)) took = TakePaint(msg, filter, remove);
    if (took == Took::Nothing && (types & QS_TIMER) && timers_.Take(msg, filter, remove, NowUs()))
        took = Took::Message;
    return took;
}

ThreadQueue::Took ThreadQueue::TakePosted(MSG* msg, const MessageFilter& filter, bool remove) {
    if (posted_.Take(msg, filter, remove)) {
        if (!hooks::KeyboardSwallows(*msg, remove)) return Took::Message;
        if (!remove) posted_.Take(msg, filter, true);
        return Took::Swallowed;
    }
    // WM_QUIT comes when no other posted message is left, whatever the filter.
    return posted_.TakeQuit(msg, remove) ? Took::Message : Took::Nothing;
}

ThreadQueue::Took ThreadQueue::TakeInput(MSG* msg, const MessageFilter& filter, bool remove) {
    if (input_.Empty()) return Took::Nothing;
    bool swallowed = false;
    if (input_.Take(msg, filter, remove, &swallowed)) return Took::Message;
    return swallowed ? Took::Swallowed : Took::Nothing;
}

// WM_PAINT stays while its window has something to paint, so it is never removed:
// the window's procedure validates (BeginPaint, ValidateRect, DefWindowProc).
ThreadQueue::Took ThreadQueue::TakePaint(MSG* msg, const MessageFilter& filter, bool) {
    HWND hwnd = NextToPaint(tid_, filter);
    if (!hwnd) return Took::Nothing;
    *msg = MSG{};
    msg->hwnd = hwnd;
    msg->message = WM_PAINT;
    msg->time = MessageTime();
    return Took::Message;
}

DWORD ThreadQueue::WaitForInput(DWORD mask, DWORD timeoutMs,
                                std::span<const std::shared_ptr<Waitable>> objects, bool all) {
    const DWORD input = WAIT_OBJECT_0 + static_cast<DWORD>(objects.size());
    uint64_t deadline = timeoutMs == INFINITE ? 0 : NowUs() + uint64_t(timeoutMs) * 1000;
    bool fresh = false;
    std::vector<pollfd> extra;
    for (;;) {
        if (!fresh) Drain();
        fresh = false;
        uint64_t now = NowUs();
        if ((mask & QS_TIMER) && timers_.BecameDue(lastLook_, now)) changed_ |= QS_TIMER;
        bool hasInput = (changed_ & mask) != 0;
        extra.clear();
        if (all) {
            // Windows: every object signalled and input arrived, then the objects are taken.
            for (const auto& object : objects)
                if (!wait::IsReadable(object->PollFd()))
                    extra.push_back(pollfd{object->PollFd(), POLLIN, 0});
            if (hasInput && (objects.empty() ||
                             (extra.empty() && wait::Wait(objects, true, 0) == WAIT_OBJECT_0)))
                return WAIT_OBJECT_0;
        } else {
            for (size_t i = 0; i < objects.size(); ++i)
                if (objects[i]->TryAcquire()) return WAIT_OBJECT_0 + static_cast<DWORD>(i);
            if (hasInput) return input;
            for (const auto& object : objects) extra.push_back(pollfd{object->PollFd(), POLLIN, 0});
        }
        int ms = -1;
        if (deadline != 0) {
            if (now >= deadline) return static_cast<DWORD>(WAIT_TIMEOUT);
            ms = WaitMs(deadline - now);
        }
        if (mask & QS_TIMER) {
            // A timer seen due at the last look is no new input.
            uint64_t due = timers_.FirstDueAfter(lastLook_);
            if (due != UINT64_MAX) {
                int until = due <= now ? 0 : WaitMs(due - now);
                if (ms < 0 || until < ms) ms = until;
            }
        }
        Block(ms, extra);
        fresh = true;
    }
}

}  // namespace qw::desktop
