// Standby and waking: the desktop keeps the machine's sleep state; the process that
// asks for a transition tells the programs (machine/SleepCycle.h).
#include "desktop/protocol/PowerTransitions.h"
#include "desktop/server/Desktop.h"
#include "desktop/server/Handlers.h"

namespace qw::desktop::server {

Verdict Handle(Client& sender, const proto::PowerTransitionRequest& request,
               proto::PowerTransitionReply& reply) {
    if (request.op < proto::kPowerQuerySuspend || request.op > proto::kPowerHibernate)
        return Misbehaved("no power transition " + std::to_string(request.op));
    reply.error = sender.desktop.machine.Transition(request.op, &reply.reason, &reply.pending);
    if (reply.error == 0 && request.op != proto::kPowerQuerySuspend &&
        request.op != proto::kPowerQueryHibernate)
        sender.desktop.log.Write(sender.Name() +
                                 (request.op == proto::kPowerSuspend     ? " suspended the machine"
                                  : request.op == proto::kPowerHibernate ? " hibernated the machine"
                                                                         : " woke the machine"));
    return Verdict::Ok;
}

}  // namespace qw::desktop::server
