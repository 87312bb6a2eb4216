// The threads that have a queue here, the sends in flight between them through
// the server, and who waits for a thread to end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qw::desktop::server {

class Client;

struct PendingSend {
    Client* sender = nullptr;
    uint32_t sendId = 0;
    Client* target = nullptr;
};

class Threads {
public:
    bool Register(Client& client);  // false when the thread already has a queue
    Client* Find(uint32_t tid) const;
    size_t Count() const { return threads_.size(); }
    size_t ProcessCount() const;

    // `waiter`'s AwaitEnd for thread `tid` is answered when that thread's queue goes.
    void AwaitEnd(uint32_t tid, Client& waiter) { endWaiters_.emplace_back(tid, &waiter); }

    uint64_t BeginSend(Client& sender, uint32_t sendId, Client& target);
    PendingSend* FindSend(uint64_t serverId);
    void EndSend(uint64_t serverId);

    // The connection ended: the sends waiting on it are answered with 0, its own
    // are forgotten.
    void EndSendsOf(Client& client);
    // ... and, once its windows are gone, its queue goes and whoever waited for
    // its thread to end hears it.
    void Forget(Client& client);

private:
    std::unordered_map<uint32_t, Client*> threads_;
    std::vector<std::pair<uint32_t, Client*>> endWaiters_;
    std::unordered_map<uint64_t, PendingSend> sends_;
    uint64_t nextSend_ = 1;
};

}  // namespace qw::desktop::server
