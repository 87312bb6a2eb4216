#include "desktop/protocol/Wire.h"

namespace qw::desktop::proto {

bool DispatchEvent(uint16_t code, const char* body, size_t size, EventSink& sink) {
    switch (static_cast<Code>(code)) {
#define QW_FIELD(type, name)
#define QW_STRUCT(Name, fields)
#define QW_REQUEST(Name, fields, reply)
#define QW_NOTICE(Name, fields)
#define QW_EVENT(Name, fields)                        \
    case Code::Name: {                                \
        Name##Event event;                            \
        if (!Decode(body, size, event)) return false; \
        sink.On(event);                               \
        return true;                                  \
    }
#include "desktop/protocol/Protocol.def"
#undef QW_STRUCT
#undef QW_REQUEST
#undef QW_NOTICE
#undef QW_EVENT
#undef QW_FIELD
        default:
            return false;
    }
}

}  // namespace qw::desktop::proto
