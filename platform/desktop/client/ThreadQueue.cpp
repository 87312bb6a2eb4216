#include "desktop/client/ThreadQueue.h"

#include <errhandlingapi.h>
#include <poll.h>
#include <unistd.h>
#include <winerror.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include "desktop/client/Clock.h"
#include "desktop/client/Hooks.h"
#include "desktop/client/Internal.h"
#include "desktop/client/LocalWindows.h"
#include "desktop/client/Session.h"
#include "desktop/protocol/PointerMessages.h"
#include "kernel/InputIdle.h"
#include "kernel/Waitable.h"

namespace qw::desktop {
namespace {

thread_local std::unique_ptr<ThreadQueue> current;

// Thread timers get numbers that no other timer of the process has.
std::atomic<UINT_PTR> nextThreadTimer{0x7FF0};

constexpr DWORD kPostedBits = QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
constexpr int kReadEvery = 32;

}  // namespace

struct ThreadQueue::Link {
    uint32_t tid = 0;
    uint32_t pid = 0;
    std::unique_ptr<Connection> conn;
    bool broken = false;
    uint64_t fencedAt = 0;  // serverPosts_ when the last fence went to this thread
};

// Frames from the other end of one link; a frame that no honest peer sends
// breaks the link.
class ThreadQueue::PeerHandler : public proto::PeerSink {
public:
    PeerHandler(ThreadQueue& queue, Link& link) : queue_(queue), link_(link) {}
    void On(const proto::PeerSend& frame) override { queue_.OnPeer(link_, frame); }
    void On(const proto::PeerReply& frame) override { queue_.OnPeer(link_, frame); }

private:
    ThreadQueue& queue_;
    Link& link_;
};

ThreadQueue& ThreadQueue::Current() {
    if (!current) current = std::make_unique<ThreadQueue>();
    return *current;
}

ThreadQueue::ThreadQueue()
    : pid_(static_cast<uint32_t>(getpid())), tid_(static_cast<uint32_t>(gettid())) {
    int fd = Session::Get().OpenChannel();
    if (fd < 0) return;
    link_ = std::make_unique<Connection>(fd);
    proto::HelloReply reply;
    int tableFd = -1;
    if (!link_->Greet(pid_, tid_, &reply, &tableFd) || tableFd < 0) {
        link_.reset();
        return;
    }
    Session::Get().AttachTable(tableFd);
}

ThreadQueue::~ThreadQueue() {
    // The desktop destroys the thread's windows when the connection closes.
    for (HWND hwnd : LocalWindows::OfThread(tid_)) LocalWindows::Remove(hwnd);
}

const SharedWindowTable* ThreadQueue::Table() const {
    return Session::Get().Table();
}

bool ThreadQueue::Facts(HWND hwnd, WindowFacts* facts) const {
    return ReadWindow(Table(), hwnd.value, facts);
}

bool ThreadQueue::Owns(HWND hwnd) const {
    WindowFacts f;
    return Facts(hwnd, &f) && f.tid == tid_ && f.pid == pid_;
}

void ThreadQueue::LinkLost() {
    SetLastError(ERROR_PIPE_NOT_CONNECTED);
    if (!link_ || lostNoticed_) return;
    lostNoticed_ = true;
    links_.clear();
    sentOver_.clear();
    // The desktop is gone and with it this thread's windows; the message loop ends.
    for (HWND hwnd : LocalWindows::OfThread(tid_)) {
        LocalWindows::Remove(hwnd);
        ForgetWindow(hwnd);
    }
    quit_ = true;
    quitCode_ = 0;
    changed_ |= kPostedBits;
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
    if (links_.empty() && extra.empty()) {
        if (link_->Pump(timeoutMs, serverFrames_) == Connection::Wait::Lost) LinkLost();
        return;
    }
    // The server's connection and every link, whichever speaks first.
    std::vector<pollfd> fds;
    fds.push_back(pollfd{link_->Fd(), POLLIN, 0});
    for (const auto& l : links_) fds.push_back(pollfd{l->conn->Fd(), POLLIN, 0});
    size_t polled = fds.size() - 1;  // links made while reading the server come after these
    fds.insert(fds.end(), extra.begin(), extra.end());
    int rc;
    do {
        rc = poll(fds.data(), fds.size(), timeoutMs);
    } while (rc < 0 && errno == EINTR);
    if (rc <= 0) return;
    if (fds[0].revents != 0 && link_->Pump(0, serverFrames_) == Connection::Wait::Lost) {
        LinkLost();
        return;
    }
    for (size_t i = 0; i < polled && i < links_.size(); ++i) {
        if (fds[i + 1].revents == 0) continue;
        Link& link = *links_[i];
        PeerHandler handler(*this, link);
        PeerFrames frames(handler);
        if (link.conn->Pump(0, frames) == Connection::Wait::Lost) link.broken = true;
    }
    SweepLinks();
}

ThreadQueue::Link* ThreadQueue::FindLink(uint32_t tid) {
    for (auto& l : links_)
        if (l->tid == tid && !l->broken) return l.get();
    return nullptr;
}

ThreadQueue::Link* ThreadQueue::LinkTo(uint32_t tid, uint32_t pid) {
    if (Link* l = FindLink(tid)) return l;
    proto::LinkReply reply;
    int fd = -1;
    if (!Call(proto::LinkRequest{tid}, &reply, &fd)) return nullptr;
    if (reply.error != 0 || fd < 0) {
        if (fd >= 0) close(fd);
        return nullptr;
    }
    auto link = std::make_unique<Link>();
    link->tid = tid;
    link->pid = pid;
    link->conn = std::make_unique<Connection>(fd);
    links_.push_back(std::move(link));
    return links_.back().get();
}

void ThreadQueue::SweepLinks() {
    for (size_t i = 0; i < links_.size();) {
        if (!links_[i]->broken) {
            ++i;
            continue;
        }
        uint32_t tid = links_[i]->tid;
        links_.erase(links_.begin() + static_cast<long>(i));
        if (FindLink(tid) != nullptr) continue;  // another link to it still stands
        std::vector<uint32_t> waiting;
        for (const auto& [id, over] : sentOver_)
            if (over == tid) waiting.push_back(id);
        if (waiting.empty()) continue;
        // Its thread ended (or broke the link): once the desktop has taken its
        // windows away, the sends that waited get 0, as for a receiver that died.
        proto::AwaitEndReply ended;
        Call(proto::AwaitEndRequest{tid}, &ended);
        for (uint32_t id : waiting) {
            sentOver_.erase(id);
            if (awaiting_.count(id) != 0) results_[id] = Result{0, ERROR_INVALID_WINDOW_HANDLE, {}};
        }
    }
}

void ThreadQueue::OnPeer(Link& link, const proto::PeerSend& f) {
    // Only plain sends come over a link, and a pointer that only means something
    // in the sender's process must not come from another one.
    if (f.flags != 0 || (link.pid != pid_ && proto::KindOf(f.msg) == proto::Kind::NotMarshalled)) {
        link.broken = true;
        return;
    }
    Incoming in;
    in.linkTid = link.tid;
    in.linkSendId = f.sendId;
    in.hwnd = f.hwnd;
    in.msg = f.msg;
    in.wParam = static_cast<WPARAM>(f.wParam);
    in.lParam = static_cast<LPARAM>(f.lParam);
    in.senderPid = link.pid;
    in.fence = f.fence;
    in.data = f.data;
    incoming_.push_back(std::move(in));
    changed_ |= QS_SENDMESSAGE;
}

void ThreadQueue::OnPeer(Link& link, const proto::PeerReply& f) {
    auto it = sentOver_.find(f.sendId);
    if (it == sentOver_.end() || it->second != link.tid) return;  // given up, or not its
    sentOver_.erase(it);
    if (awaiting_.count(f.sendId) != 0) results_[f.sendId] = Result{f.result, f.error, f.data};
}

void ThreadQueue::On(const proto::FencedEvent& e) {
    uint32_t& passed = fences_[e.tid];
    passed = std::max(passed, e.fence);
}

void ThreadQueue::On(const proto::BoxAnsweredEvent& e) {
    boxAnswers_[e.id] = e.answer;
    // Wakes the box's modal loop, which waits in GetMessage.
    PostLocal(HWND{}, WM_NULL, 0, 0);
}

bool ThreadQueue::TakeBoxAnswer(uint32_t id, uint32_t* answer) {
    auto it = boxAnswers_.find(id);
    if (it == boxAnswers_.end()) return false;
    *answer = it->second;
    boxAnswers_.erase(it);
    return true;
}

void ThreadQueue::On(const proto::LinkedEvent& e) {
    int fd = link_->TakeFd();
    if (fd < 0) {
        // The link's socket did not come with it (this process had no descriptor
        // left for it): its sender would wait for ever. This thread leaves the
        // desktop instead, so the sender's wait ends as for a thread that ended.
        std::fprintf(stderr,
                     "desktop: thread %u: the link from thread %u came without its socket; "
                     "leaving the desktop\n",
                     tid_, e.tid);
        link_->Hangup();
        LinkLost();
        return;
    }
    auto link = std::make_unique<Link>();
    link->tid = e.tid;
    link->pid = e.pid;
    link->conn = std::make_unique<Connection>(fd);
    links_.push_back(std::move(link));
}

void ThreadQueue::PostLocal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    posted_.push_back(MSG{hwnd, msg, wParam, lParam, MessageTime(), {0, 0}});
    changed_ |= kPostedBits;
}

void ThreadQueue::PostQuit(int exitCode) {
    quit_ = true;
    quitCode_ = exitCode;
    changed_ |= kPostedBits;
}

bool ThreadQueue::Matches(const MSG& m, HWND filter, UINT first, UINT last) const {
    if (filter) {
        if (filter == HWND(-1)) {
            if (m.hwnd) return false;
        } else if (m.hwnd != filter && !IsDescendant(filter, m.hwnd)) {
            return false;
        }
    }
    if ((first != 0 || last != 0) && (m.message < first || m.message > last)) return false;
    return true;
}

bool ThreadQueue::TakePosted(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    for (auto it = posted_.begin(); it != posted_.end(); ++it) {
        if (!Matches(*it, filter, first, last)) continue;
        *msg = *it;
        if (remove) posted_.erase(it);
        return true;
    }
    return false;
}

bool ThreadQueue::TakeTimer(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    uint64_t now = NowUs();
    Timer* best = nullptr;
    for (Timer& t : timers_) {
        if (t.due > now) continue;
        MSG probe{t.hwnd, WM_TIMER, t.id, 0, 0, {0, 0}};
        if (!Matches(probe, filter, first, last)) continue;
        if (best == nullptr || t.due < best->due) best = &t;
    }
    if (best == nullptr) return false;
    *msg = MSG{best->hwnd,    WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc),
               MessageTime(), {0, 0}};
    // WM_TIMER does not pile up: one message, then the next period starts.
    if (remove) best->due = now + uint64_t(best->interval) * 1000;
    return true;
}

bool ThreadQueue::Retrieve(MSG* msg, HWND filter, UINT first, UINT last, UINT flags, bool wait) {
    UINT types = HIWORD(flags) != 0 ? HIWORD(flags) : (QS_ALLINPUT | QS_ALLPOSTMESSAGE);
    bool remove = (flags & PM_REMOVE) != 0;
    bool fresh = false;  // Block() has just read what arrived
    for (;;) {
        // With posted messages waiting here already, the socket is read every so
        // many messages instead of at every call: a message sent meanwhile still
        // comes before the posted ones once it is read.
        if (!fresh && (posted_.empty() || ++sinceRead_ >= kReadEvery)) {
            Drain();
            sinceRead_ = 0;
        }
        fresh = false;
        if (types & QS_SENDMESSAGE) HandleIncomingSends();
        changed_ = 0;
        lastLook_ = NowUs();
        if (types & kPostedBits) {
            if (TakePosted(msg, filter, first, last, remove)) {
                if (KeyHookSwallows(*msg, remove)) {
                    if (!remove) TakePosted(msg, filter, first, last, true);
                    fresh = true;  // nothing new was read: look again without a read
                    continue;
                }
                return Retrieved(msg, remove);
            }
            // WM_QUIT comes when no other posted message is left, whatever the filter.
            if (quit_) {
                *msg =
                    MSG{HWND(), WM_QUIT, static_cast<WPARAM>(quitCode_), 0, MessageTime(), {0, 0}};
                if (remove) quit_ = false;
                return Retrieved(msg, remove);
            }
        }
        if ((types & QS_TIMER) && TakeTimer(msg, filter, first, last, remove))
            return Retrieved(msg, remove);
        // Found empty: the process waits for input, which is what WaitForInputIdle waits for.
        processes::SignalInputIdle();
        if (!wait) return false;
        int timerMs = -1;
        if (types & QS_TIMER) {
            // Only timers this call could return may end the wait.
            uint64_t now = NowUs();
            uint64_t next = UINT64_MAX;
            for (const Timer& t : timers_) {
                MSG probe{t.hwnd, WM_TIMER, t.id, 0, 0, {0, 0}};
                if (t.due > now && Matches(probe, filter, first, last))
                    next = std::min(next, t.due);
            }
            if (next != UINT64_MAX) timerMs = WaitMs(next - now);
        }
        Block(timerMs);
        fresh = true;
    }
}

bool ThreadQueue::KeyHookSwallows(const MSG& msg, bool remove) {
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            break;
        default:
            return false;
    }
    if (!hooks::Any(WH_KEYBOARD)) return false;
    return hooks::Call(WH_KEYBOARD, remove ? HC_ACTION : HC_NOREMOVE, msg.wParam, msg.lParam) != 0;
}

bool ThreadQueue::Retrieved(MSG* msg, bool remove) {
    // The thread's message-retrieval hooks see (and may change) what goes to the caller.
    if (hooks::Any(WH_GETMESSAGE))
        hooks::Call(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE,
                    reinterpret_cast<LPARAM>(msg));
    return true;
}

bool ThreadQueue::TimerBecameDue(uint64_t now) const {
    for (const Timer& t : timers_)
        if (t.due > lastLook_ && t.due <= now) return true;
    return false;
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
        if ((mask & QS_TIMER) && TimerBecameDue(now)) changed_ |= QS_TIMER;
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
            for (const Timer& t : timers_) {
                if (t.due <= lastLook_) continue;  // seen at the last look: no new input
                int until = t.due <= now ? 0 : WaitMs(t.due - now);
                if (ms < 0 || until < ms) ms = until;
            }
        }
        Block(ms, extra);
        fresh = true;
    }
}

bool ThreadQueue::WaitResult(uint32_t sendId, UINT smtoFlags, DWORD timeoutMs, Result* out) {
    uint64_t deadline = timeoutMs == INFINITE ? 0 : NowUs() + uint64_t(timeoutMs) * 1000;
    for (;;) {
        auto it = results_.find(sendId);
        if (it != results_.end()) {
            *out = std::move(it->second);
            results_.erase(it);
            awaiting_.erase(sendId);
            return true;
        }
        if (!Connected()) {
            awaiting_.erase(sendId);
            SetLastError(ERROR_PIPE_NOT_CONNECTED);
            return false;
        }
        // While it waits, the thread still answers what others send it.
        if (!(smtoFlags & SMTO_BLOCK) && AnythingToHandle()) {
            HandleIncomingSends();
            continue;
        }
        int ms = -1;
        if (deadline != 0) {
            uint64_t now = NowUs();
            if (now >= deadline) {
                awaiting_.erase(sendId);
                sentOver_.erase(sendId);
                SetLastError(ERROR_TIMEOUT);
                return false;
            }
            ms = WaitMs(deadline - now);
        }
        Block(ms);
    }
}

bool ThreadQueue::SendAndWait(HWND hwnd, const WindowFacts& owner, UINT msg, WPARAM wParam,
                              LPARAM lParam, UINT smtoFlags, DWORD timeoutMs, LRESULT* result) {
    std::string data;
    if (!marshal::Pack(msg, wParam, lParam, owner.pid == pid_, &data)) return false;
    uint32_t id = ++nextSendId_;
    awaiting_.insert(id);
    if (Link* link = LinkTo(owner.tid, owner.pid)) {
        sentOver_[id] = link->tid;
        uint32_t fence = 0;
        if (link->fencedAt != serverPosts_) {
            fence = ++nextFence_;
            link->fencedAt = serverPosts_;
            Notify(proto::FenceNotice{link->tid, fence});
        }
        if (!link->conn->Notify(
                proto::PeerSend{id, hwnd, msg, wParam, lParam, 0, fence, std::move(data)})) {
            link->broken = true;
            SweepLinks();
        }
    } else if (!Notify(proto::SendNotice{id, hwnd, msg, wParam, lParam, 0, std::move(data)})) {
        // Without a link (the thread is gone, say) the server answers.
        awaiting_.erase(id);
        return false;
    }
    Result r;
    if (!WaitResult(id, smtoFlags, timeoutMs, &r)) return false;
    LRESULT value = static_cast<LRESULT>(r.result);
    marshal::UnpackResult(msg, wParam, lParam, r.data, &value);
    *result = r.error != 0 ? 0 : value;
    if (r.error != 0) {
        SetLastError(r.error);
        return false;
    }
    return true;
}

bool ThreadQueue::SendInternal(HWND hwnd, UINT op, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    uint32_t id = ++nextSendId_;
    awaiting_.insert(id);
    if (!Notify(proto::SendNotice{id, hwnd, op, wParam, lParam, proto::kSendInternal, {}})) {
        awaiting_.erase(id);
        return false;
    }
    Result r;
    if (!WaitResult(id, SMTO_NORMAL, INFINITE, &r)) return false;
    *result = static_cast<LRESULT>(r.result);
    if (r.error != 0) {
        SetLastError(r.error);
        return false;
    }
    return true;
}

bool ThreadQueue::SendNotify(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return Notify(proto::SendNotice{0, hwnd, msg, wParam, lParam, proto::kSendNotify, {}});
}

bool ThreadQueue::Ready(const Incoming& in) const {
    if (in.fence == 0) return true;
    auto it = fences_.find(in.linkTid);
    return it != fences_.end() && it->second >= in.fence;
}

bool ThreadQueue::AnythingToHandle() const {
    if (!winEvents_.empty()) return true;
    for (const Incoming& in : incoming_)
        if (Ready(in)) return true;
    return false;
}

void ThreadQueue::HandleIncomingSends() {
    for (;;) {
        // The first send that may go: one held for its fence holds the later ones
        // from the same thread too.
        auto next = incoming_.end();
        std::set<uint32_t> held;
        for (auto it = incoming_.begin(); it != incoming_.end(); ++it) {
            if (it->linkTid != 0 && held.count(it->linkTid) != 0) continue;
            if (Ready(*it)) {
                next = it;
                break;
            }
            held.insert(it->linkTid);
        }
        if (next != incoming_.end()) {
            Incoming in = std::move(*next);
            incoming_.erase(next);
            HandleIncoming(in);
            continue;
        }
        if (winEvents_.empty()) return;
        proto::WinEventEvent e = winEvents_.front();
        winEvents_.pop_front();
        // A hook removed since the event came calls nobody.
        auto hook = eventHooks_.find(e.hook);
        if (hook != eventHooks_.end())
            hook->second(HWINEVENTHOOK(e.hook), e.event, e.hwnd, e.idObject, e.idChild, e.thread,
                         e.time);
    }
}

void ThreadQueue::Answer(const Incoming& in, LRESULT result, uint32_t error, std::string data) {
    if (in.linkTid != 0) {
        // A link that broke meanwhile takes no answer: its sender is gone.
        if (Link* link = FindLink(in.linkTid)) {
            if (!link->conn->Notify(
                    proto::PeerReply{in.linkSendId, result, error, std::move(data)}))
                link->broken = true;
        }
        return;
    }
    if (in.serverId != 0) Notify(proto::ReplyNotice{in.serverId, result, error, std::move(data)});
}

void ThreadQueue::HandleIncoming(Incoming& in) {
    bool notify = in.serverId == 0 && in.linkTid == 0;
    LRESULT result = 0;
    uint32_t error = 0;
    std::string back;
    marshal::Unpacked unpacked;
    if (!(in.flags & proto::kSendInternal) && (!Owns(in.hwnd) || !LocalWindows::Find(in.hwnd))) {
        error = ERROR_INVALID_WINDOW_HANDLE;  // destroyed while the message was on its way
    } else if (!marshal::Unpack(in.msg, in.wParam, in.lParam, in.data, &unpacked)) {
        error = ERROR_INVALID_PARAMETER;
    } else {
        inSend_.push_back(InSendContext{in.serverId, in.linkTid, in.linkSendId, notify, false,
                                        in.msg, &unpacked});
        if (in.flags & proto::kSendInternal)
            result = RunInternal(in.msg, in.hwnd, in.wParam, in.lParam);
        else
            result = SendToProcedure(in.hwnd, in.msg, unpacked.wParam, unpacked.lParam, false,
                                     in.senderPid == pid_);
        bool replied = inSend_.back().replied;
        inSend_.pop_back();
        if (replied) return;
        back = marshal::PackResult(in.msg, unpacked, result);
    }
    if (!notify) Answer(in, result, error, std::move(back));
}

bool ThreadQueue::InSend() const {
    return !inSend_.empty();
}

DWORD ThreadQueue::InSendFlags() const {
    if (inSend_.empty()) return ISMEX_NOSEND;
    const InSendContext& c = inSend_.back();
    return (c.notify ? ISMEX_NOTIFY : ISMEX_SEND) | (c.replied ? ISMEX_REPLIED : 0);
}

bool ThreadQueue::ReplyEarly(LRESULT result) {
    if (inSend_.empty()) return false;
    InSendContext& c = inSend_.back();
    if (c.notify || c.replied) return false;
    c.replied = true;
    Incoming target;
    target.serverId = c.serverId;
    target.linkTid = c.linkTid;
    target.linkSendId = c.linkSendId;
    Answer(target, result, 0, marshal::PackResult(c.msg, *c.unpacked, result));
    return true;
}

UINT_PTR ThreadQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (hwnd && !Owns(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Windows raises a shorter period to USER_TIMER_MINIMUM and caps a longer one.
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    uint64_t due = NowUs() + uint64_t(elapse) * 1000;
    if (!hwnd) {
        // A thread timer: the number given names an existing one, else a new one is made.
        for (Timer& t : timers_) {
            if (!t.hwnd && t.id == id && id != 0) {
                t = Timer{hwnd, id, elapse, proc, due};
                return id;
            }
        }
        UINT_PTR fresh = nextThreadTimer++;
        timers_.push_back(Timer{hwnd, fresh, elapse, proc, due});
        return fresh;
    }
    for (Timer& t : timers_) {
        if (t.hwnd == hwnd && t.id == id) {
            t = Timer{hwnd, id, elapse, proc, due};
            return id == 0 ? 1 : id;
        }
    }
    timers_.push_back(Timer{hwnd, id, elapse, proc, due});
    return id == 0 ? 1 : id;
}

bool ThreadQueue::KillTimer(HWND hwnd, UINT_PTR id) {
    if (hwnd && !Owns(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
}

bool ThreadQueue::IsTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
        return t.hwnd == hwnd && t.id == id && t.proc == proc;
    });
}

void ThreadQueue::ForgetWindow(HWND hwnd) {
    posted_.erase(std::remove_if(posted_.begin(), posted_.end(),
                                 [&](const MSG& m) { return m.hwnd == hwnd; }),
                  posted_.end());
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [&](const Timer& t) { return t.hwnd == hwnd; }),
                  timers_.end());
}

void ThreadQueue::On(const proto::PostedEvent& e) {
    // A message for a window that died on its way is dropped.
    if (e.hwnd && !Owns(e.hwnd)) return;
    posted_.push_back(MSG{e.hwnd,
                          e.msg,
                          static_cast<WPARAM>(e.wParam),
                          static_cast<LPARAM>(e.lParam),
                          e.time,
                          {0, 0}});
    changed_ |= kPostedBits;
}

void ThreadQueue::On(const proto::SentEvent& e) {
    incoming_.push_back(Incoming{e.serverId, 0, 0, 0, e.hwnd, e.msg, static_cast<WPARAM>(e.wParam),
                                 static_cast<LPARAM>(e.lParam), e.flags, e.senderPid, e.data});
    changed_ |= QS_SENDMESSAGE;
}

void ThreadQueue::On(const proto::SendDoneEvent& e) {
    if (awaiting_.count(e.sendId) != 0) results_[e.sendId] = Result{e.result, e.error, e.data};
}

void ThreadQueue::On(const proto::WinEventEvent& e) {
    if (eventHooks_.count(e.hook) == 0) return;
    winEvents_.push_back(e);
    changed_ |= QS_SENDMESSAGE;
}

void ThreadQueue::On(const proto::WindowGoneEvent& e) {
    LocalWindows::Remove(e.hwnd);
    ForgetWindow(e.hwnd);
}

}  // namespace qw::desktop
