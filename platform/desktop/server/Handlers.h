// One handler per request and notice of Protocol.def. A handler checks the
// sender's handles and every field first; Windows-level failures go back as the
// reply's error, while a record that no honest client sends returns Drop and
// costs the sender its connection.
#pragma once

#include <cstddef>
#include <cstdint>

#include "desktop/protocol/Protocol.h"

namespace qw::desktop::server {

class Client;

// Later: the reply is sent afterwards, by whoever completes the request.
enum class Verdict { Ok, Drop, Later };

#define QW_REQUEST(Name, fields, reply) \
    Verdict Handle(Client& sender, const proto::Name##Request& request, proto::Name##Reply& reply);
#define QW_NOTICE(Name, fields) Verdict Handle(Client& sender, const proto::Name##Notice& notice);
#include "desktop/protocol/Protocol.def"

// Decodes one frame from `sender` and runs its handler; Drop for an unknown
// code, a body that does not decode, anything before Hello, or the handler's Drop.
Verdict Dispatch(Client& sender, uint16_t code, const char* body, size_t size);

}  // namespace qw::desktop::server
