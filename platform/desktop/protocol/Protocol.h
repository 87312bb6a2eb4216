// The records of the desktop protocol, made from Protocol.def: for each request
// NameRequest and NameReply, for each notice NameNotice, for each event NameEvent,
// for each link frame Name, each with its code and a Visit() that walks its
// fields in wire order.
#pragma once

#include <wintypes.h>

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/protocol/Text.h"
#include "desktop/protocol/WindowFields.h"

namespace qw::desktop::proto {

// 3: the screen (surfaces, regions, screenshots) and the tray icons' pixels.
constexpr uint32_t kVersion = 4;
// Largest frame body; a longer one is garbage and costs the sender its connection.
constexpr uint32_t kMaxBody = 1u << 20;
// A reply carries its request's code with this bit set.
constexpr uint16_t kReplyBit = 0x8000;
// The taskbar shows a tray icon at this size (TrayIcon.iconPixels).
constexpr uint32_t kTrayIconSize = 16;
constexpr size_t kTrayIconBytes = kTrayIconSize * kTrayIconSize * 4;

enum class Code : uint16_t {
    None = 0,
#define QW_REQUEST(Name, fields, reply) Name,
#define QW_NOTICE(Name, fields) Name,
#define QW_EVENT(Name, fields) Name,
#define QW_PEER(Name, fields) Name,
#include "desktop/protocol/Protocol.def"
    Count
};

#define QW_FIELD(type, name) type name{};
#define QW_STRUCT(Name, fields) \
    struct Name {               \
        fields                  \
    };
#define QW_REQUEST(Name, fields, reply)             \
    struct Name##Request {                          \
        static constexpr Code kCode = Code::Name;   \
        static constexpr const char* kName = #Name; \
        fields                                      \
    };                                              \
    struct Name##Reply {                            \
        static constexpr Code kCode = Code::Name;   \
        static constexpr const char* kName = #Name; \
        reply                                       \
    };
#define QW_NOTICE(Name, fields)                     \
    struct Name##Notice {                           \
        static constexpr Code kCode = Code::Name;   \
        static constexpr const char* kName = #Name; \
        fields                                      \
    };
#define QW_EVENT(Name, fields)                      \
    struct Name##Event {                            \
        static constexpr Code kCode = Code::Name;   \
        static constexpr const char* kName = #Name; \
        fields                                      \
    };
#define QW_PEER(Name, fields)                       \
    struct Name {                                   \
        static constexpr Code kCode = Code::Name;   \
        static constexpr const char* kName = #Name; \
        fields                                      \
    };
#include "desktop/protocol/Protocol.def"

// Visit(record, visitor) calls visitor(field) for every field in wire order.
#define QW_FIELD(type, name) v(r.name);
#define QW_VISIT(Type, fields)        \
    template <class V>                \
    void Visit(const Type& r, V& v) { \
        fields                        \
    }                                 \
    template <class V>                \
    void Visit(Type& r, V& v) {       \
        fields                        \
    }
#define QW_STRUCT(Name, fields) QW_VISIT(Name, fields)
#define QW_REQUEST(Name, fields, reply) QW_VISIT(Name##Request, fields) QW_VISIT(Name##Reply, reply)
#define QW_NOTICE(Name, fields) QW_VISIT(Name##Notice, fields)
#define QW_EVENT(Name, fields) QW_VISIT(Name##Event, fields)
#define QW_PEER(Name, fields) QW_VISIT(Name, fields)
#include "desktop/protocol/Protocol.def"
#undef QW_VISIT

// ReplyOf<NameRequest>::type is NameReply.
template <class Request>
struct ReplyOf;
#define QW_REQUEST(Name, fields, reply) \
    template <>                         \
    struct ReplyOf<Name##Request> {     \
        using type = Name##Reply;       \
    };
#include "desktop/protocol/Protocol.def"

// The requests that a connection without a message queue (a control connection)
// may make: those declared with QW_CONTROL_REQUEST.
constexpr bool ControlMayAsk(uint16_t code) {
    switch (static_cast<Code>(code)) {
#define QW_CONTROL_REQUEST(Name, fields, reply) case Code::Name:
#include "desktop/protocol/Protocol.def"
        return true;
        default:
            return false;
    }
}

// What a client does with the events the server sends it.
class EventSink {
public:
    virtual ~EventSink() = default;
#define QW_EVENT(Name, fields) virtual void On(const Name##Event& event) = 0;
#include "desktop/protocol/Protocol.def"
};

// A sink that drops every event (connections that have no queue).
class IgnoreEvents : public EventSink {
public:
#define QW_EVENT(Name, fields) \
    void On(const Name##Event&) override {}
#include "desktop/protocol/Protocol.def"
};

// What a thread does with what the other end of a link sends it.
class PeerSink {
public:
    virtual ~PeerSink() = default;
#define QW_PEER(Name, fields) virtual void On(const Name& frame) = 0;
#include "desktop/protocol/Protocol.def"
};

// Decodes one link frame for the sink; false when it is no link frame or does not decode.
bool DispatchPeer(uint16_t code, const char* body, size_t size, PeerSink& sink);

// Decodes one event frame and hands it to the sink; false when the code is no
// event or the body does not decode.
bool DispatchEvent(uint16_t code, const char* body, size_t size, EventSink& sink);

// Send flags.
enum SendFlags : uint32_t {
    kSendNotify = 1,    // SendNotifyMessage: nobody waits
    kSendInternal = 2,  // a window-manager operation done for another thread (Internal.h)
};

}  // namespace qw::desktop::proto
