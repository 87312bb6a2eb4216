#include "desktop/protocol/Hardware.h"
#include "desktop/protocol/Wire.h"
#include "desktop/server/Client.h"
#include "desktop/server/Handlers.h"

namespace qw::desktop::server {

Verdict Dispatch(Client& sender, uint16_t code, const char* body, size_t size) {
    using proto::Code;
    if (!sender.greeted && code != static_cast<uint16_t>(Code::Hello)) return Verdict::Drop;
    // A control connection has no queue: it may only ask about the session and the machine.
    if (sender.control && !proto::ControlMayAsk(code)) return Verdict::Drop;
    switch (static_cast<proto::Code>(code)) {
#define QW_FIELD(type, name)
#define QW_STRUCT(Name, fields)
#define QW_REQUEST(Name, fields, reply_)                                           \
    case proto::Code::Name: {                                                      \
        proto::Name##Request request;                                              \
        if (!proto::Decode(body, size, request)) return Verdict::Drop;             \
        proto::Name##Reply reply;                                                  \
        if (Handle(sender, request, reply) == Verdict::Drop) return Verdict::Drop; \
        sender.Answer(reply);                                                      \
        return Verdict::Ok;                                                        \
    }
#define QW_NOTICE(Name, fields)                                       \
    case proto::Code::Name: {                                         \
        proto::Name##Notice notice;                                   \
        if (!proto::Decode(body, size, notice)) return Verdict::Drop; \
        return Handle(sender, notice);                                \
    }
#define QW_EVENT(Name, fields)
#include "desktop/protocol/Protocol.def"
#undef QW_STRUCT
#undef QW_REQUEST
#undef QW_NOTICE
#undef QW_EVENT
#undef QW_FIELD
        default:
            return Verdict::Drop;
    }
}

}  // namespace qw::desktop::server
