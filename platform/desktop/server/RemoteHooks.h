// Window hooks that a thread set on a thread of another process: the server
// remembers them so that the installer can remove them and so that they go
// when either thread's connection ends.
#pragma once

#include <cstdint>
#include <unordered_map>

namespace qw::desktop::server {

class Client;

struct RemoteHook {
    Client* installer = nullptr;
    uint32_t installerPid = 0;
    Client* target = nullptr;
};

class RemoteHooks {
public:
    uint32_t Add(const RemoteHook& hook) {
        hooks_[++next_] = hook;
        return next_;
    }
    // The hook `id` if process `pid` set it.
    RemoteHook* Find(uint32_t id, uint32_t pid);
    void Remove(uint32_t id) { hooks_.erase(id); }
    // The connection ended: the hooks it set are removed from their targets, and
    // the hooks set on it are forgotten.
    void Forget(const Client& client);

private:
    std::unordered_map<uint32_t, RemoteHook> hooks_;
    uint32_t next_ = 0;
};

}  // namespace qw::desktop::server
