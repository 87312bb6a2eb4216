// Children started by this process: one thread polls their pidfds and reaps each child when
// it ends, keeping its exit status for GetExitCodeProcess, so that no child stays a zombie
// whether or not anyone waits for it.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <map>
#include <thread>
#include <vector>

#include "kernel/Process.h"

namespace qw::processes {
namespace {

class Reaper {
public:
    void Add(std::shared_ptr<ProcessState> child) {
        std::lock_guard guard(lock_);
        known_[child->Pid()] = child;
        pending_.push_back(std::move(child));
        if (!wake_) {
            wake_.reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
            std::thread([this] { Run(); }).detach();
        } else {
            uint64_t one = 1;
            (void)!write(wake_.get(), &one, sizeof one);
        }
    }

    std::shared_ptr<ProcessState> Find(DWORD pid) {
        std::lock_guard guard(lock_);
        auto it = known_.find(pid);
        if (it == known_.end()) return nullptr;
        auto state = it->second.lock();
        if (!state) known_.erase(it);
        return state;
    }

private:
    void Run() {
        for (;;) {
            std::vector<pollfd> fds;
            std::vector<std::shared_ptr<ProcessState>> watched;
            {
                std::lock_guard guard(lock_);
                fds.push_back({wake_.get(), POLLIN, 0});
                for (const auto& child : pending_) fds.push_back({child->PidFd(), POLLIN, 0});
                watched = pending_;
            }
            if (poll(fds.data(), fds.size(), -1) < 0) continue;
            uint64_t count;
            (void)!read(wake_.get(), &count, sizeof count);
            std::lock_guard guard(lock_);
            for (size_t i = 0; i < watched.size(); ++i) {
                if ((fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
                if (!watched[i]->Reap()) continue;
                std::erase(pending_, watched[i]);
            }
        }
    }

    std::mutex lock_;
    std::vector<std::shared_ptr<ProcessState>> pending_;  // not yet reaped
    std::map<DWORD, std::weak_ptr<ProcessState>> known_;
    UniqueFd wake_;
};

Reaper& TheReaper() {
    static Reaper* reaper = new Reaper;  // its thread runs until the process ends
    return *reaper;
}

}  // namespace

void Watch(std::shared_ptr<ProcessState> child) {
    TheReaper().Add(std::move(child));
}

std::shared_ptr<ProcessState> FindChild(DWORD pid) {
    return TheReaper().Find(pid);
}

}  // namespace qw::processes
