#include "desktop/server/EventHooks.h"

#include <time.h>
#include <winuser.h>

#include <iterator>

#include "desktop/server/Client.h"
#include "desktop/server/ServerWindow.h"

namespace qw::desktop::server {

uint32_t EventHooks::Add(const EventHook& hook) {
    uint32_t id = next_++;
    EventHook& h = hooks_[id];
    h = hook;
    h.id = id;
    return id;
}

EventHook* EventHooks::Find(uint32_t id) {
    auto it = hooks_.find(id);
    return it == hooks_.end() ? nullptr : &it->second;
}

void EventHooks::Fire(uint32_t event, const ServerWindow& w) {
    if (hooks_.empty()) return;
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint32_t time = static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
    for (const auto& [id, h] : hooks_) {
        if (event < h.eventMin || event > h.eventMax) continue;
        if ((h.pid != 0 && h.pid != w.pid) || (h.tid != 0 && h.tid != w.tid)) continue;
        if ((h.flags & WINEVENT_SKIPOWNPROCESS) && h.client->pid == w.pid) continue;
        if ((h.flags & WINEVENT_SKIPOWNTHREAD) && h.client->tid == w.tid) continue;
        h.client->Send(
            proto::WinEventEvent{id, event, HWND(w.hwnd), OBJID_WINDOW, CHILDID_SELF, w.tid, time});
    }
}

void EventHooks::Forget(const Client& client) {
    for (auto it = hooks_.begin(); it != hooks_.end();)
        it = it->second.client == &client ? hooks_.erase(it) : std::next(it);
}

}  // namespace qw::desktop::server
