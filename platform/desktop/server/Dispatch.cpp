#include "desktop/protocol/Wire.h"
#include "desktop/server/Client.h"
#include "desktop/server/Handlers.h"

namespace qw::desktop::server {
namespace {

Verdict NotOpen() {
    return Misbehaved("not open to a control connection");
}

Verdict Undecodable(const char* fault) {
    return Misbehaved(std::string("the body does not decode: ") + fault);
}

// What a frame of no request or notice is.
Verdict NoRequest(uint16_t code) {
    if (code & proto::kReplyBit) return Misbehaved("a reply, which only the server sends");
    if (code != 0 && code < static_cast<uint16_t>(proto::Code::Count))
        return Misbehaved("an event or link frame, which no client sends the server");
    return Misbehaved("no such code");
}

}  // namespace

Verdict Dispatch(Client& sender, uint16_t code, const char* body, size_t size) {
    using proto::Code;
    if (!sender.greeted && code != static_cast<uint16_t>(Code::Hello))
        return Misbehaved("no Hello first");
    // A control connection has no queue: it may only ask about the connection and the machine.
    bool closed = sender.control && !proto::ControlMayAsk(code);
    const char* fault = "";
    switch (static_cast<proto::Code>(code)) {
#define QW_REQUEST(Name, fields, reply_)                                            \
    case proto::Code::Name: {                                                       \
        if (closed) return NotOpen();                                               \
        proto::Name##Request request;                                               \
        if (!proto::Decode(body, size, request, &fault)) return Undecodable(fault); \
        proto::Name##Reply reply;                                                   \
        Verdict verdict = Handle(sender, request, reply);                           \
        if (verdict == Verdict::Ok) sender.Answer(reply);                           \
        return verdict.Dropped() ? verdict : Verdict::Ok;                           \
    }
#define QW_NOTICE(Name, fields)                                                    \
    case proto::Code::Name: {                                                      \
        if (closed) return NotOpen();                                              \
        proto::Name##Notice notice;                                                \
        if (!proto::Decode(body, size, notice, &fault)) return Undecodable(fault); \
        return Handle(sender, notice);                                             \
    }
#include "desktop/protocol/Protocol.def"
        default:
            return NoRequest(code);
    }
}

}  // namespace qw::desktop::server
