// The foreground window and accessibility event hooks.
#include <winerror.h>
#include <winuser.h>

#include "desktop/server/Desktop.h"
#include "desktop/server/Handlers.h"

namespace qw::desktop::server {

Verdict Handle(Client& sender, const proto::SetForegroundRequest& request,
               proto::SetForegroundReply& reply) {
    Desktop& d = sender.desktop;
    ServerWindow* w = d.windows.Find(request.hwnd.value);
    if (w == nullptr || w->messageOnly) {
        reply.error = ERROR_INVALID_WINDOW_HANDLE;
        return Verdict::Ok;
    }
    reply.previous = HWND(d.windows.Foreground());
    // The foreground window is always a top-level window.
    d.SetForeground(d.windows.Root(w->hwnd));
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::HookEventsRequest& request,
               proto::HookEventsReply& reply) {
    if (request.flags & ~uint32_t(WINEVENT_SKIPOWNTHREAD | WINEVENT_SKIPOWNPROCESS))
        return Misbehaved("unknown flags " + Hex(request.flags));
    if (request.eventMin > request.eventMax) {
        reply.error = ERROR_INVALID_HOOK_FILTER;
        return Verdict::Ok;
    }
    EventHook hook;
    hook.client = &sender;
    hook.eventMin = request.eventMin;
    hook.eventMax = request.eventMax;
    hook.pid = request.pid;
    hook.tid = request.tid;
    hook.flags = request.flags;
    reply.hook = sender.desktop.hooks.Add(hook);
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::UnhookEventsRequest& request,
               proto::UnhookEventsReply& reply) {
    EventHook* hook = sender.desktop.hooks.Find(request.hook);
    // Only the installing thread may remove a hook.
    if (hook == nullptr || hook->client != &sender) {
        reply.error = ERROR_INVALID_HANDLE;
        return Verdict::Ok;
    }
    sender.desktop.hooks.Remove(request.hook);
    return Verdict::Ok;
}

}  // namespace qw::desktop::server
