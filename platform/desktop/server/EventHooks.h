// The accessibility event hooks (SetWinEventHook, out of context): each with its
// range and filters, raised to the installing thread as WinEvent events.
#pragma once

#include <cstdint>
#include <map>

namespace qw::desktop::server {

class Client;
struct ServerWindow;

struct EventHook {
    uint32_t id = 0;
    Client* client = nullptr;  // the installing thread
    uint32_t eventMin = 0;
    uint32_t eventMax = 0;
    uint32_t pid = 0;  // 0: every process
    uint32_t tid = 0;  // 0: every thread
    uint32_t flags = 0;
};

class EventHooks {
public:
    uint32_t Add(const EventHook& hook);
    EventHook* Find(uint32_t id);
    void Remove(uint32_t id) { hooks_.erase(id); }
    // Tells every hook that wants it about `event` on window `w`.
    void Fire(uint32_t event, const ServerWindow& w);
    // The installing thread ended: its hooks go.
    void Forget(const Client& client);

private:
    std::map<uint32_t, EventHook> hooks_;
    uint32_t next_ = 0x10;
};

}  // namespace qw::desktop::server
