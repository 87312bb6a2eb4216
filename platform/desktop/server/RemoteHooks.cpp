#include "desktop/server/RemoteHooks.h"

#include "desktop/server/Client.h"

namespace qw::desktop::server {

RemoteHook* RemoteHooks::Find(uint32_t id, uint32_t pid) {
    auto it = hooks_.find(id);
    return it != hooks_.end() && it->second.installerPid == pid ? &it->second : nullptr;
}

void RemoteHooks::Forget(const Client& client) {
    for (auto it = hooks_.begin(); it != hooks_.end();) {
        RemoteHook& hook = it->second;
        if (hook.target == &client) {
            it = hooks_.erase(it);
        } else if (hook.installer == &client) {
            hook.target->Send(proto::RemoteHookChangedEvent{false, it->first, 0, {}, 0});
            it = hooks_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace qw::desktop::server
