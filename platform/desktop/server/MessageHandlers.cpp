// Message routing: posts go to the owning thread's queue, sends go there and
// their answers come back to the waiting sender.
#include <winerror.h>

#include "desktop/protocol/PointerMessages.h"
#include "desktop/server/Desktop.h"
#include "desktop/server/Handlers.h"

namespace qw::desktop::server {
namespace {

// False when the target has stopped reading and its queue is full.
bool Deliver(Desktop& d, Client& target, const proto::PostedEvent& event) {
    if (target.Pending() > kMaxQueuedBytes) {
        if (target.droppedPosts++ == 0)
            d.log.Write("queue of " + target.Name() + " is full: posted messages dropped");
        return false;
    }
    target.Send(event);
    return true;
}

// A posted message carries no copies, so a pointer would reach its target raw
// (the client library refuses to post one: ERROR_MESSAGE_SYNC_ONLY).
bool Postable(uint32_t msg) {
    return proto::KindOf(msg) == proto::Kind::None;
}

Verdict PostsAPointer(uint32_t msg) {
    return Misbehaved("message " + Hex(msg) + " takes pointers and cannot be posted");
}

}  // namespace

Verdict Handle(Client& sender, const proto::PostThreadRequest& request,
               proto::PostThreadReply& reply) {
    if (!Postable(request.msg)) return PostsAPointer(request.msg);
    Client* target = sender.desktop.threads.Find(request.tid);
    if (target == nullptr) {
        reply.error = ERROR_INVALID_THREAD_ID;
        return Verdict::Ok;
    }
    proto::PostedEvent event{HWND(), request.msg, request.wParam, request.lParam, request.time};
    if (!Deliver(sender.desktop, *target, event)) reply.error = ERROR_NOT_ENOUGH_QUOTA;
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::PostBroadcastRequest& request,
               proto::PostBroadcastReply&) {
    if (!Postable(request.msg)) return PostsAPointer(request.msg);
    Desktop& d = sender.desktop;
    for (uint32_t hwnd : d.windows.TopLevel()) {
        ServerWindow* w = d.windows.Find(hwnd);
        Deliver(d, *w->client,
                proto::PostedEvent{HWND(hwnd), request.msg, request.wParam, request.lParam,
                                   request.time});
    }
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::PostNotice& notice) {
    if (!Postable(notice.msg)) return PostsAPointer(notice.msg);
    Desktop& d = sender.desktop;
    ServerWindow* w = d.windows.Find(notice.hwnd.value);
    if (w == nullptr) return Verdict::Ok;  // died since the sender looked: dropped, as on Windows
    Deliver(d, *w->client,
            proto::PostedEvent{notice.hwnd, notice.msg, notice.wParam, notice.lParam, notice.time});
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::SendNotice& notice) {
    if (notice.flags & ~uint32_t(proto::kSendNotify | proto::kSendInternal))
        return Misbehaved("unknown flags " + Hex(notice.flags));
    Desktop& d = sender.desktop;
    bool notify = notice.flags & proto::kSendNotify;
    ServerWindow* w = d.windows.Find(notice.hwnd.value);
    if (w == nullptr) {
        if (!notify)
            sender.Send(proto::SendDoneEvent{notice.sendId, 0, ERROR_INVALID_WINDOW_HANDLE, {}});
        return Verdict::Ok;
    }
    // A pointer into the sender's memory means nothing in another process.
    if (!(notice.flags & proto::kSendInternal) && w->pid != sender.pid &&
        proto::KindOf(notice.msg) == proto::Kind::NotMarshalled)
        return Misbehaved("message " + Hex(notice.msg) + " takes a pointer that cannot reach pid " +
                          std::to_string(w->pid));
    Client& target = *w->client;
    uint64_t serverId = notify ? 0 : d.threads.BeginSend(sender, notice.sendId, target);
    target.Send(proto::SentEvent{serverId, notice.hwnd, notice.msg, notice.wParam, notice.lParam,
                                 notice.flags, sender.pid, sender.tid, notice.data});
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::ReplyNotice& notice) {
    Desktop& d = sender.desktop;
    PendingSend* send = d.threads.FindSend(notice.serverId);
    if (send == nullptr) return Verdict::Ok;  // the sender gave up waiting or is gone
    if (send->target != &sender) return Misbehaved("an answer to a send to another thread");
    send->sender->Send(
        proto::SendDoneEvent{send->sendId, notice.result, notice.error, notice.data});
    d.threads.EndSend(notice.serverId);
    return Verdict::Ok;
}

}  // namespace qw::desktop::server
