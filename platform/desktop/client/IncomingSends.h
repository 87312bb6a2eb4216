// The messages other threads sent to this thread's windows: through the server
// or over a link. The thread handles them only inside the calls where Windows
// does (GetMessage, PeekMessage, WaitMessage, and while it waits for the answer
// to its own send), oldest first, and answers each where it came from.
#pragma once

#include <winuser.h>

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/client/Marshal.h"
#include "desktop/protocol/Protocol.h"

namespace qw::desktop {

class ThreadQueue;
struct ThreadLink;

class IncomingSends {
public:
    explicit IncomingSends(ThreadQueue& queue) : queue_(queue) {}

    void Arrived(const proto::SentEvent& event);
    // False for what no honest peer sends: the link breaks.
    bool Arrived(const ThreadLink& link, const proto::PeerSend& frame);
    // A fence from another thread has come through the server (SendChannel.h).
    void Fenced(const proto::FencedEvent& event);

    // Whether a send may be handled now (one held for its fence may not).
    bool AnyReady() const;
    // Handles the oldest send that may be handled; false when none may.
    bool HandleNext();

    // InSendMessage, ReplyMessage.
    bool InSend() const { return !inSend_.empty(); }
    bool ReplyEarly(LRESULT result);

private:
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
    // The send being handled; nested when the procedure sends on and is sent to meanwhile.
    struct InSendContext {
        uint64_t serverId;
        uint32_t linkTid;
        uint32_t linkSendId;
        bool notify;
        bool replied;
        UINT msg;
        const marshal::Unpacked* unpacked;
    };

    bool Ready(const Incoming& in) const;
    void Handle(Incoming& in);
    void Answer(const Incoming& in, LRESULT result, uint32_t error, std::string data);

    ThreadQueue& queue_;
    std::deque<Incoming> incoming_;
    std::vector<InSendContext> inSend_;
    std::unordered_map<uint32_t, uint32_t> fences_;  // thread -> the last fence it passed
};

}  // namespace qw::desktop
