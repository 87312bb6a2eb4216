// One handler per request and notice of Protocol.def. A handler checks the
// sender's handles and every field first; Windows-level failures go back as the
// reply's error, while a record that no honest client sends returns
// Misbehaved(the check that failed) and costs the sender its connection.
#pragma once

#include <cstddef>
#include <cstdint>

#include "desktop/protocol/Protocol.h"
#include "desktop/server/Verdict.h"

namespace qw::desktop::server {

class Client;

#define QW_REQUEST(Name, fields, reply) \
    Verdict Handle(Client& sender, const proto::Name##Request& request, proto::Name##Reply& reply);
#define QW_NOTICE(Name, fields) Verdict Handle(Client& sender, const proto::Name##Notice& notice);
#include "desktop/protocol/Protocol.def"

// Decodes one frame from `sender` and runs its handler; Misbehaved for an unknown
// code, a body that does not decode, anything before Hello, a request a control
// connection may not make, or what the handler finds.
Verdict Dispatch(Client& sender, uint16_t code, const char* body, size_t size);

}  // namespace qw::desktop::server
