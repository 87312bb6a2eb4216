#include "desktop/protocol/Wire.h"
#include "desktop/server/Client.h"
#include "desktop/server/Handlers.h"

namespace qw::desktop::server {

Verdict Dispatch(Client& sender, uint16_t code, const char* body, size_t size) {
    using proto::Code;
    if (!sender.greeted && code != static_cast<uint16_t>(Code::Hello)) return Verdict::Drop;
    // A control connection has no queue: it may only ask about the connection and the machine.
    if (sender.control && !proto::ControlMayAsk(code)) return Verdict::Drop;
    switch (static_cast<proto::Code>(code)) {
#define QW_REQUEST(Name, fields, reply_)                               \
    case proto::Code::Name: {                                          \
        proto::Name##Request request;                                  \
        if (!proto::Decode(body, size, request)) return Verdict::Drop; \
        proto::Name##Reply reply;                                      \
        Verdict verdict = Handle(sender, request, reply);              \
        if (verdict == Verdict::Ok) sender.Answer(reply);              \
        return verdict == Verdict::Drop ? Verdict::Drop : Verdict::Ok; \
    }
#define QW_NOTICE(Name, fields)                                       \
    case proto::Code::Name: {                                         \
        proto::Name##Notice notice;                                   \
        if (!proto::Decode(body, size, notice)) return Verdict::Drop; \
        return Handle(sender, notice);                                \
    }
#include "desktop/protocol/Protocol.def"
        default:
            return Verdict::Drop;
    }
}

}  // namespace qw::desktop::server
