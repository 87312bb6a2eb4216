#include "desktop/client/ThreadLinks.h"

namespace qw::desktop {
namespace {

// Frames from the other end of one link.
class PeerHandler : public proto::PeerSink {
public:
    PeerHandler(LinkFrames& sink, ThreadLink& link) : sink_(sink), link_(link) {}
    void On(const proto::PeerSend& frame) override { sink_.On(link_, frame); }
    void On(const proto::PeerReply& frame) override { sink_.On(link_, frame); }

private:
    LinkFrames& sink_;
    ThreadLink& link_;
};

}  // namespace

ThreadLink* ThreadLinks::Find(uint32_t tid) {
    for (auto& l : links_)
        if (l->tid == tid && !l->broken) return l.get();
    return nullptr;
}

ThreadLink& ThreadLinks::Add(uint32_t tid, uint32_t pid, int fd) {
    auto link = std::make_unique<ThreadLink>();
    link->tid = tid;
    link->pid = pid;
    link->conn = std::make_unique<Connection>(fd);
    links_.push_back(std::move(link));
    return *links_.back();
}

void ThreadLinks::AddPollFds(std::vector<pollfd>* fds) const {
    for (const auto& l : links_) fds->push_back(pollfd{l->conn->Fd(), POLLIN, 0});
}

void ThreadLinks::Read(std::span<const pollfd> fds, LinkFrames& sink) {
    // Links made since the pollfds were taken come after them.
    for (size_t i = 0; i < fds.size() && i < links_.size(); ++i) {
        if (fds[i].revents == 0) continue;
        ThreadLink& link = *links_[i];
        PeerHandler handler(sink, link);
        PeerFrames frames(handler);
        if (link.conn->Pump(0, frames) == Connection::Wait::Lost) link.broken = true;
    }
}

void ThreadLinks::Sweep(const std::function<void(uint32_t tid)>& gone) {
    for (size_t i = 0; i < links_.size();) {
        if (!links_[i]->broken) {
            ++i;
            continue;
        }
        uint32_t tid = links_[i]->tid;
        links_.erase(links_.begin() + static_cast<long>(i));
        if (Find(tid) == nullptr) gone(tid);  // else another link to it still stands
    }
}

}  // namespace qw::desktop
