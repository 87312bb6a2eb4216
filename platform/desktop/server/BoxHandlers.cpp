// Message boxes: registered by the caller, answered by the machine's user.
#include "desktop/protocol/BoxButtons.h"
#include "desktop/server/Desktop.h"
#include "desktop/server/Handlers.h"

namespace qw::desktop::server {

Verdict Handle(Client& sender, const proto::OpenBoxRequest& request, proto::OpenBoxReply& reply) {
    if (request.text.size() > Boxes::kMaxText || request.caption.size() > Boxes::kMaxText)
        return Misbehaved("a text longer than " + std::to_string(Boxes::kMaxText) + " bytes");
    if (proto::BoxButtons(request.style).empty())
        return Misbehaved("style " + Hex(request.style) + " has no buttons");
    reply.answer = sender.desktop.boxes.Open(sender, request, &reply.id);
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::ListBoxesRequest&, proto::ListBoxesReply& reply) {
    reply.boxes = sender.desktop.boxes.List();
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::AnswerBoxRequest& request,
               proto::AnswerBoxReply& reply) {
    reply.error = sender.desktop.boxes.Answer(request.id, request.answer);
    return Verdict::Ok;
}

}  // namespace qw::desktop::server
