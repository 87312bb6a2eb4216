// One stream socket of a thread, to the desktop server (desktopd or the
// in-process desktop) or a link to another thread: frames out, frames in. Calls
// block until their reply; events that arrive meanwhile go to the sink, which
// only files them.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "desktop/protocol/Wire.h"

namespace qw::desktop {

// What a connection does with each whole frame it reads that is not the reply it
// waits for; false: the frame is garbage.
class Frames {
public:
    virtual ~Frames() = default;
    virtual bool Take(uint16_t code, const char* body, size_t size) = 0;
};

// Frames from the server: events.
class EventFrames : public Frames {
public:
    explicit EventFrames(proto::EventSink& sink) : sink_(sink) {}
    bool Take(uint16_t code, const char* body, size_t size) override {
        return proto::DispatchEvent(code, body, size, sink_);
    }

private:
    proto::EventSink& sink_;
};

// Frames from the other end of a link.
class PeerFrames : public Frames {
public:
    explicit PeerFrames(proto::PeerSink& sink) : sink_(sink) {}
    bool Take(uint16_t code, const char* body, size_t size) override {
        return proto::DispatchPeer(code, body, size, sink_);
    }

private:
    proto::PeerSink& sink_;
};

class Connection {
public:
    explicit Connection(int fd);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Lost() const { return lost_; }
    int Fd() const { return fd_; }
    // Gives the connection up; the other end hears it close.
    void Hangup() { Lose(); }
    // From now on a call whose reply does not come within `ms` fails and gives the
    // connection up (a late reply would be out of step); TimedOut() then tells.
    void LimitReplyWait(int ms) { replyMs_ = ms; }
    bool TimedOut() const { return timedOut_; }

    // Greets the server as thread `tid` of `pid`; *tableFd gets the shared window
    // table's descriptor (or -1).
    bool Greet(uint32_t pid, uint32_t tid, proto::HelloReply* reply, int* tableFd);

    template <class Notice>
    bool Notify(const Notice& notice) {
        out_.clear();
        proto::AppendFrame(out_, static_cast<uint16_t>(Notice::kCode), notice);
        return WriteAll();
    }

    // Sends the request and waits for its reply; false when the link is lost.
    // *fd (when given) gets the descriptor that came with the reply, or -1.
    template <class Request>
    bool Call(const Request& request, typename proto::ReplyOf<Request>::type* reply, Frames& sink,
              int* fd = nullptr) {
        out_.clear();
        uint16_t code = static_cast<uint16_t>(Request::kCode);
        proto::AppendFrame(out_, code, request);
        if (!WriteAll()) return false;
        proto::FrameView frame;
        if (!AwaitReply(code | proto::kReplyBit, sink, &frame)) return false;
        bool ok = proto::Decode(frame.body, frame.size, *reply);
        // Taken before the frames after the reply, which may bring descriptors of their own.
        if (fd != nullptr) *fd = TakeFd();
        FinishReply(sink);
        if (!ok) Lose();
        return ok;
    }

    // The next request or notice carries `fd` (a copy; the caller keeps its own) to the
    // other end with its first byte.
    void PassFd(int fd) { passFd_ = fd; }

    enum class Wait { Got, Timeout, Lost };
    // Reads what arrives within timeoutMs (-1: as long as it takes, 0: only what is
    // there) and hands every frame to the sink.
    Wait Pump(int timeoutMs, Frames& sink);
    // The next descriptor that came with the frames read so far, in the order they
    // came (each with its own frame); -1: none, or one that this process had no room
    // for. The caller owns it.
    int TakeFd();

private:
    bool WriteAll();
    Wait Receive(int timeoutMs);
    // Parses buffered frames: events to the sink; stops at a reply with `replyCode`
    // (0: none expected) and leaves it in *frame.
    enum class Parsed { Events, Reply, Bad };
    Parsed Parse(uint16_t replyCode, Frames& sink, proto::FrameView* frame);
    bool AwaitReply(uint16_t replyCode, Frames& sink, proto::FrameView* frame);
    void FinishReply(Frames& sink);
    void Lose();

    int fd_;
    bool lost_ = false;
    int replyMs_ = -1;  // -1: a call waits as long as its reply takes
    bool timedOut_ = false;
    // Bytes received: left uninitialised, so the pages of the read buffer that no frame
    // ever reached stay unmapped (a process keeps a few connections open all its life).
    template <class T>
    struct Uninitialised : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = Uninitialised<U>;
        };
        template <class U>
        void construct(U* p) noexcept {
            ::new (static_cast<void*>(p)) U;
        }
        template <class U, class... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    std::string out_;
    std::vector<char, Uninitialised<char>> in_;
    size_t begin_ = 0;  // first unparsed byte of in_
    size_t end_ = 0;    // end of the bytes received
    size_t replyEnd_ = 0;
    std::deque<int> receivedFds_;
    int passFd_ = -1;
};

}  // namespace qw::desktop
