// The links of one thread: a socket pair with each thread it sends to or that
// sends to it, made by the server on the first send between the two, so that a
// send and its answer take one hop each way. (The thread's connection to the
// server itself is no link: ThreadQueue holds it.)
#pragma once

#include <poll.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "desktop/client/Connection.h"

namespace qw::desktop {

struct ThreadLink {
    uint32_t tid = 0;  // the thread at the other end, and its process
    uint32_t pid = 0;
    std::unique_ptr<Connection> conn;
    bool broken = false;
    uint64_t fencedAt = 0;  // this thread's server posts when its last fence went to that thread
};

// What comes over a link, with the link it came over.
class LinkFrames {
public:
    virtual ~LinkFrames() = default;
    virtual void On(ThreadLink& link, const proto::PeerSend& frame) = 0;
    virtual void On(ThreadLink& link, const proto::PeerReply& frame) = 0;
};

class ThreadLinks {
public:
    bool Empty() const { return links_.empty(); }
    // The standing link to thread `tid`, or null.
    ThreadLink* Find(uint32_t tid);
    ThreadLink& Add(uint32_t tid, uint32_t pid, int fd);
    void Clear() { links_.clear(); }

    // One pollfd for each link, in order, for Read.
    void AddPollFds(std::vector<pollfd>* fds) const;
    // Reads the links whose pollfds (as AddPollFds gave them) are ready; their frames
    // go to `sink`. A link that hung up, or sent what no honest peer sends, breaks.
    void Read(std::span<const pollfd> fds, LinkFrames& sink);
    // Takes the broken links out; `gone` hears each thread that no link reaches any
    // more, and may add links meanwhile.
    void Sweep(const std::function<void(uint32_t tid)>& gone);

private:
    std::vector<std::unique_ptr<ThreadLink>> links_;
};

}  // namespace qw::desktop
