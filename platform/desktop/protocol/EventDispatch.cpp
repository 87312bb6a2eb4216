#include "desktop/protocol/Wire.h"

namespace qw::desktop::proto {

bool DispatchEvent(uint16_t code, const char* body, size_t size, EventSink& sink) {
    switch (static_cast<Code>(code)) {
#define QW_EVENT(Name, fields)                        \
    case Code::Name: {                                \
        Name##Event event;                            \
        if (!Decode(body, size, event)) return false; \
        sink.On(event);                               \
        return true;                                  \
    }
#include "desktop/protocol/Protocol.def"
        default:
            return false;
    }
}

bool DispatchPeer(uint16_t code, const char* body, size_t size, PeerSink& sink) {
    switch (static_cast<Code>(code)) {
#define QW_PEER(Name, fields)                         \
    case Code::Name: {                                \
        Name frame;                                   \
        if (!Decode(body, size, frame)) return false; \
        sink.On(frame);                               \
        return true;                                  \
    }
#include "desktop/protocol/Protocol.def"
        default:
            return false;
    }
}

}  // namespace qw::desktop::proto
