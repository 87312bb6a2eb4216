// The logon session: which windows want WM_WTSSESSION_CHANGE, and telling them when the
// console session is connected or disconnected.
#include <winerror.h>
#include <wtsapi32.h>

#include <map>
#include <mutex>
#include <vector>

#include "desktop/server/Desktop.h"
#include "desktop/server/Handlers.h"

namespace qw::desktop::server {
namespace {

struct Registration {
    uint32_t pid = 0;
    uint32_t tid = 0;
    uint32_t flags = 0;
};

// By desktop, then window. A registration whose window has gone (or whose number now
// belongs to another thread's window) is dropped when it is next looked at.
std::mutex mutex;
std::map<const Desktop*, std::map<uint32_t, Registration>> registrations;

}  // namespace

Verdict Handle(Client& sender, const proto::SessionNotifyRequest& request,
               proto::SessionNotifyReply& reply) {
    if (request.flags > NOTIFY_FOR_ALL_SESSIONS)
        return Misbehaved("flags " + std::to_string(request.flags) + " > NOTIFY_FOR_ALL_SESSIONS");
    if (!request.add && request.flags != 0) return Misbehaved("flags with a removal");
    ServerWindow* w = sender.desktop.windows.Find(request.hwnd.value);
    if (w == nullptr || w->pid != sender.pid) {
        reply.error = ERROR_INVALID_WINDOW_HANDLE;
        return Verdict::Ok;
    }
    std::lock_guard lock(mutex);
    auto& mine = registrations[&sender.desktop];
    if (request.add)
        mine[w->hwnd] = Registration{w->pid, w->tid, request.flags};
    else
        mine.erase(w->hwnd);
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::ConsoleChangeRequest& request,
               proto::ConsoleChangeReply& reply) {
    Desktop& d = sender.desktop;
    std::vector<uint32_t> targets;
    {
        std::lock_guard lock(mutex);
        auto& mine = registrations[&d];
        for (auto it = mine.begin(); it != mine.end();) {
            ServerWindow* w = d.windows.Find(it->first);
            if (w == nullptr || w->pid != it->second.pid || w->tid != it->second.tid) {
                it = mine.erase(it);
                continue;
            }
            targets.push_back(it->first);
            ++it;
        }
    }
    // The console is session 0; registrations for this session and for all hear it.
    for (uint32_t hwnd : targets)
        d.PostTo(hwnd, WM_WTSSESSION_CHANGE,
                 request.connected ? WTS_CONSOLE_CONNECT : WTS_CONSOLE_DISCONNECT, 0);
    reply.told = static_cast<uint32_t>(targets.size());
    d.log.Write(sender.Name() + (request.connected ? " connected" : " disconnected") +
                " the console, " + std::to_string(targets.size()) + " windows told");
    return Verdict::Ok;
}

}  // namespace qw::desktop::server
