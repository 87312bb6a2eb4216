#include "desktop/server/Threads.h"

#include <winerror.h>

#include <set>

#include "desktop/server/Client.h"

namespace qw::desktop::server {

bool Threads::Register(Client& client) {
    return threads_.emplace(client.tid, &client).second;
}

Client* Threads::Find(uint32_t tid) const {
    auto it = threads_.find(tid);
    return it == threads_.end() ? nullptr : it->second;
}

size_t Threads::ProcessCount() const {
    std::set<uint32_t> pids;
    for (const auto& [tid, client] : threads_) pids.insert(client->pid);
    return pids.size();
}

uint64_t Threads::BeginSend(Client& sender, uint32_t sendId, Client& target) {
    uint64_t id = nextSend_++;
    sends_.emplace(id, PendingSend{&sender, sendId, &target});
    return id;
}

PendingSend* Threads::FindSend(uint64_t serverId) {
    auto it = sends_.find(serverId);
    return it == sends_.end() ? nullptr : &it->second;
}

void Threads::EndSend(uint64_t serverId) {
    sends_.erase(serverId);
}

void Threads::EndSendsOf(Client& client) {
    for (auto it = sends_.begin(); it != sends_.end();) {
        if (it->second.target == &client) {
            // Windows answers a send whose receiver died with 0.
            it->second.sender->Send(
                proto::SendDoneEvent{it->second.sendId, 0, ERROR_INVALID_WINDOW_HANDLE, {}});
            it = sends_.erase(it);
        } else if (it->second.sender == &client) {
            it = sends_.erase(it);
        } else {
            ++it;
        }
    }
}

void Threads::Forget(Client& client) {
    if (client.greeted) {
        auto it = threads_.find(client.tid);
        if (it != threads_.end() && it->second == &client) threads_.erase(it);
    }
    for (auto it = endWaiters_.begin(); it != endWaiters_.end();) {
        if (it->second == &client) {
            it = endWaiters_.erase(it);
        } else if (!client.control && it->first == client.tid && client.greeted) {
            it->second->Answer(proto::AwaitEndReply{});
            it = endWaiters_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace qw::desktop::server
