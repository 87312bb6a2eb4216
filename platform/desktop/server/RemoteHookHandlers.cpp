// Window hooks on another process's thread: the server passes them to the target.
#include <winerror.h>
#include <winuser.h>

#include "desktop/server/Desktop.h"
#include "desktop/server/Handlers.h"
#include "desktop/server/RemoteHooks.h"

namespace qw::desktop::server {
namespace {

constexpr size_t kMaxPath = 4096;

}  // namespace

Verdict Handle(Client& sender, const proto::RemoteHookRequest& request,
               proto::RemoteHookReply& reply) {
    RemoteHooks& hooks = sender.desktop.remoteHooks;
    if (!request.install) {
        RemoteHook* hook = hooks.Find(request.hook, sender.pid);
        if (hook == nullptr) {
            reply.error = ERROR_INVALID_HOOK_HANDLE;
            return Verdict::Ok;
        }
        hook->target->Send(proto::RemoteHookChangedEvent{false, request.hook, 0, {}, 0});
        hooks.Remove(request.hook);
        return Verdict::Ok;
    }
    if (request.path.empty()) return Misbehaved("no library path");
    if (request.path.size() > kMaxPath)
        return Misbehaved("a library path longer than " + std::to_string(kMaxPath) + " bytes");
    if (request.idHook < WH_MSGFILTER || request.idHook > WH_MOUSE_LL)
        return Misbehaved("no hook type " + std::to_string(request.idHook));
    Client* target = sender.desktop.threads.Find(request.tid);
    if (target == nullptr || target->pid == sender.pid) {
        // No thread of another process with a queue: Windows refuses the thread id.
        reply.error = ERROR_INVALID_PARAMETER;
        return Verdict::Ok;
    }
    reply.hook = hooks.Add(RemoteHook{&sender, sender.pid, target});
    target->Send(proto::RemoteHookChangedEvent{true, reply.hook, request.idHook, request.path,
                                               request.offset});
    return Verdict::Ok;
}

}  // namespace qw::desktop::server
