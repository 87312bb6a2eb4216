#include "desktop/client/IncomingSends.h"

#include <winerror.h>

#include <algorithm>
#include <set>

#include "desktop/client/InternalSends.h"
#include "desktop/client/LocalWindows.h"
#include "desktop/client/ThreadQueue.h"
#include "desktop/client/WindowProcedures.h"
#include "desktop/protocol/PointerMessages.h"

namespace qw::desktop {

void IncomingSends::Arrived(const proto::SentEvent& e) {
    incoming_.push_back(Incoming{e.serverId, 0, 0, 0, e.hwnd, e.msg, static_cast<WPARAM>(e.wParam),
                                 static_cast<LPARAM>(e.lParam), e.flags, e.senderPid, e.data});
}

bool IncomingSends::Arrived(const ThreadLink& link, const proto::PeerSend& f) {
    // Only plain sends come over a link, and a pointer that only means something
    // in the sender's process must not come from another one.
    if (f.flags != 0 ||
        (link.pid != queue_.Pid() && proto::KindOf(f.msg) == proto::Kind::NotMarshalled))
        return false;
    Incoming in;
    in.linkTid = link.tid;
    in.linkSendId = f.sendId;
    in.hwnd = f.hwnd;
    in.msg = f.msg;
    in.wParam = static_cast<WPARAM>(f.wParam);
    in.lParam = static_cast<LPARAM>(f.lParam);
    in.senderPid = link.pid;
    in.fence = f.fence;
    in.data = f.data;
    incoming_.push_back(std::move(in));
    return true;
}

void IncomingSends::Fenced(const proto::FencedEvent& e) {
    uint32_t& passed = fences_[e.tid];
    passed = std::max(passed, e.fence);
}

bool IncomingSends::Ready(const Incoming& in) const {
    if (in.fence == 0) return true;
    auto it = fences_.find(in.linkTid);
    return it != fences_.end() && it->second >= in.fence;
}

bool IncomingSends::AnyReady() const {
    return std::any_of(incoming_.begin(), incoming_.end(),
                       [this](const Incoming& in) { return Ready(in); });
}

bool IncomingSends::HandleNext() {
    // The first send that may go: one held for its fence holds the later ones
    // from the same thread too.
    std::set<uint32_t> held;
    for (auto it = incoming_.begin(); it != incoming_.end(); ++it) {
        if (it->linkTid != 0 && held.count(it->linkTid) != 0) continue;
        if (!Ready(*it)) {
            held.insert(it->linkTid);
            continue;
        }
        Incoming in = std::move(*it);
        incoming_.erase(it);
        Handle(in);
        return true;
    }
    return false;
}

void IncomingSends::Handle(Incoming& in) {
    bool notify = in.serverId == 0 && in.linkTid == 0;
    LRESULT result = 0;
    uint32_t error = 0;
    std::string back;
    marshal::Unpacked unpacked;
    if (!(in.flags & proto::kSendInternal) &&
        (!queue_.Owns(in.hwnd) || !LocalWindows::Find(in.hwnd))) {
        error = ERROR_INVALID_WINDOW_HANDLE;  // destroyed while the message was on its way
    } else if (!marshal::Unpack(in.msg, in.wParam, in.lParam, in.data, &unpacked)) {
        error = ERROR_INVALID_PARAMETER;
    } else {
        inSend_.push_back(InSendContext{in.serverId, in.linkTid, in.linkSendId, notify, false,
                                        in.msg, &unpacked});
        if (in.flags & proto::kSendInternal)
            result = RunInternal(in.msg, in.hwnd, in.wParam, in.lParam);
        else
            result = SendToProcedure(in.hwnd, in.msg, unpacked.wParam, unpacked.lParam, false,
                                     in.senderPid == queue_.Pid());
        bool replied = inSend_.back().replied;
        inSend_.pop_back();
        if (replied) return;
        back = marshal::PackResult(in.msg, unpacked, result);
    }
    if (!notify) Answer(in, result, error, std::move(back));
}

void IncomingSends::Answer(const Incoming& in, LRESULT result, uint32_t error, std::string data) {
    if (in.linkTid != 0) {
        // A link that broke meanwhile takes no answer: its sender is gone.
        if (ThreadLink* link = queue_.Links().Find(in.linkTid)) {
            if (!link->conn->Notify(
                    proto::PeerReply{in.linkSendId, result, error, std::move(data)}))
                link->broken = true;
        }
        return;
    }
    if (in.serverId != 0)
        queue_.Notify(proto::ReplyNotice{in.serverId, result, error, std::move(data)});
}

bool IncomingSends::ReplyEarly(LRESULT result) {
    if (inSend_.empty()) return false;
    InSendContext& c = inSend_.back();
    if (c.notify || c.replied) return false;
    c.replied = true;
    Incoming target;
    target.serverId = c.serverId;
    target.linkTid = c.linkTid;
    target.linkSendId = c.linkSendId;
    Answer(target, result, 0, marshal::PackResult(c.msg, *c.unpacked, result));
    return true;
}

}  // namespace qw::desktop
