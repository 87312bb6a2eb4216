// Links: a socket pair between two threads, so that their sends go straight
// from one to the other. What crosses a link is checked by its receiver.
#include <sys/socket.h>
#include <unistd.h>
#include <winerror.h>

#include "desktop/server/Desktop.h"
#include "desktop/server/Handlers.h"

namespace qw::desktop::server {

Verdict Handle(Client& sender, const proto::LinkRequest& request, proto::LinkReply& reply) {
    Client* target = sender.desktop.threads.Find(request.tid);
    if (target == nullptr || target == &sender || target->closing) {
        reply.error = ERROR_INVALID_THREAD_ID;
        return Verdict::Ok;
    }
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        reply.error = ERROR_NO_SYSTEM_RESOURCES;
        return Verdict::Ok;
    }
    target->AttachFd(pair[1]);
    target->Send(proto::LinkedEvent{sender.pid, sender.tid});
    sender.AttachFd(pair[0]);  // with the reply
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::AwaitEndRequest& request, proto::AwaitEndReply&) {
    Client* target = sender.desktop.threads.Find(request.tid);
    if (target == nullptr || target == &sender) return Verdict::Ok;
    sender.desktop.threads.AwaitEnd(request.tid, sender);
    return Verdict::Later;
}

Verdict Handle(Client& sender, const proto::FenceNotice& notice) {
    if (notice.fence == 0) return Misbehaved("fence 0");
    // A thread that is gone needs no fence: its link broke already.
    if (Client* target = sender.desktop.threads.Find(notice.tid))
        target->Send(proto::FencedEvent{sender.tid, notice.fence});
    return Verdict::Ok;
}

}  // namespace qw::desktop::server
