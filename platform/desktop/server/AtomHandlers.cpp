// The atom table: registered window messages and class names.
#include <winerror.h>

#include "desktop/server/Desktop.h"
#include "desktop/server/Handlers.h"

namespace qw::desktop::server {

Verdict Handle(Client& sender, const proto::AddAtomRequest& request, proto::AddAtomReply& reply) {
    reply.atom = sender.desktop.atoms.Add(request.name, &reply.error);
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::AtomNameRequest& request, proto::AtomNameReply& reply) {
    const std::string* name = sender.desktop.atoms.Name(request.atom);
    if (name == nullptr) {
        reply.error = ERROR_INVALID_HANDLE;  // as GetAtomName answers an unknown atom
        return Verdict::Ok;
    }
    reply.name = *name;
    return Verdict::Ok;
}

}  // namespace qw::desktop::server
