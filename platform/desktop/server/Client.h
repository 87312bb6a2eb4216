// The server's view of one connection: one thread's message queue.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "desktop/protocol/Wire.h"

namespace qw::desktop::server {

class Desktop;

// A queue that has this much unread output takes no more posted messages.
constexpr size_t kMaxQueuedBytes = 16u << 20;
// A client with this much unread output, replies and events included, does not
// read what it asks for and is dropped: no client grows the server without limit.
constexpr size_t kMaxUnreadBytes = 32u << 20;

class Client {
public:
    Client(Desktop& desktop, std::vector<Client*>& dirty, uint64_t id, int fd, uint32_t peerPid)
        : desktop(desktop), id(id), fd(fd), peerPid(peerPid), dirty_(dirty) {}
    ~Client() {
        for (const Outgoing& o : fds)
            if (o.owned) close(o.fd);
        for (int in : incomingFds) close(in);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    Desktop& desktop;
    const uint64_t id;
    const int fd;
    const uint32_t peerPid;  // from the socket, not from what the client says

    bool greeted = false;  // Hello done: pid and tid are known and checked
    bool control = false;  // a connection without a queue (the command line's)
    uint32_t pid = 0;
    uint32_t tid = 0;

    std::string in;        // bytes received and not yet parsed
    std::string out;       // bytes to send
    size_t outSent = 0;    // of `out`, already sent
    uint64_t outBase = 0;  // bytes sent before `out` began
    // Descriptors to send, each with the frame that starts at byte `at` (counted
    // from the connection's start), one per frame; an owned one is closed once sent.
    struct Outgoing {
        uint64_t at;
        int fd;
        bool owned;
    };
    std::deque<Outgoing> fds;
    // Descriptors the client sent, oldest first, each for the request it came with.
    std::deque<int> incomingFds;
    static constexpr size_t kMaxIncomingFds = 4;
    // The oldest descriptor the client sent (the caller's to close), or -1.
    int TakeIncomingFd() {
        if (incomingFds.empty()) return -1;
        int in = incomingFds.front();
        incomingFds.pop_front();
        return in;
    }
    bool dirty = false;
    bool wantWrite = false;  // EPOLLOUT armed
    bool closing = false;    // dropped or gone; removed at the end of the round
    std::string closeReason;
    uint64_t droppedPosts = 0;

    size_t Pending() const { return out.size() - outSent; }

    // Sends `descriptor` (taken over) with the next frame queued for this client.
    void AttachFd(int descriptor) {
        if (closing) {
            close(descriptor);
            return;
        }
        fds.push_back(Outgoing{outBase + out.size(), descriptor, true});
    }
    // The same for a descriptor that the server keeps open for itself.
    void ShareFd(int descriptor) {
        if (!closing) fds.push_back(Outgoing{outBase + out.size(), descriptor, false});
    }

    template <class Event>
    void Send(const Event& event) {
        if (closing) return;
        proto::AppendFrame(out, static_cast<uint16_t>(Event::kCode), event);
        Touch();
    }

    template <class Reply>
    void Answer(const Reply& reply) {
        if (closing) return;
        proto::AppendFrame(out, static_cast<uint16_t>(Reply::kCode) | proto::kReplyBit, reply);
        Touch();
    }

    std::string Name() const {
        return "pid " + std::to_string(greeted ? pid : peerPid) +
               (!greeted  ? std::string(" (no hello)")
                : control ? std::string(" (control)")
                          : " tid " + std::to_string(tid));
    }

private:
    void Touch() {
        if (!dirty) {
            dirty = true;
            dirty_.push_back(this);
        }
    }
    std::vector<Client*>& dirty_;
};

}  // namespace qw::desktop::server
