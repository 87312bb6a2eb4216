// The machine's clock (areas/Time.def).
#include "desktop/server/Desktop.h"
#include "desktop/server/Handlers.h"

namespace qw::desktop::server {

namespace {

// The leading int64_t makes the whole product 64-bit: 366 days are 31,622,400,000 ms, more than a
// 32-bit int can hold.
constexpr int64_t kMaxAdvanceMs = int64_t{1000} * 3600 * 24 * 366;
constexpr uint32_t kMaxSpeed = 100000;

}  // namespace

Verdict Handle(Client& sender, const proto::ClockControlRequest& request,
               proto::ClockControlReply& reply) {
    MachineClock& clock = sender.desktop.clock;
    // Read before the switch, so that for every operation but kTakeStep the reply's actedMs is the
    // value from before the operation. kTakeStep puts TakeStep's own result in its place.
    int64_t from = clock.ActedMs();
    switch (static_cast<ClockOp>(request.op)) {
        case ClockOp::kRead:
            break;
        case ClockOp::kRun:
            if (request.speed > kMaxSpeed)
                return Misbehaved("speed " + std::to_string(request.speed));
            clock.Run(request.speed);
            break;
        case ClockOp::kAdvance:
            if (request.advanceMs < 0 || request.advanceMs > kMaxAdvanceMs)
                return Misbehaved("advance " + std::to_string(request.advanceMs));
            clock.Advance(request.advanceMs);
            break;
        case ClockOp::kTakeStep:
            from = clock.TakeStep();
            break;
        case ClockOp::kMonitor:
            clock.monitorOff = request.monitorOff;
            break;
        default:
            return Misbehaved("clock op " + std::to_string(request.op));
    }
    // After a step, nowMs is the acted time read back once the step is taken, not the running
    // clock, so time passing meanwhile does not enter the reply. Other operations report the clock
    // itself.
    reply.clock.nowMs =
        request.op == static_cast<uint32_t>(ClockOp::kTakeStep) ? clock.ActedMs() : clock.NowMs();
    reply.clock.speed = clock.Speed();
    reply.clock.lastInputMs = clock.LastInputMs();
    reply.clock.actedMs = from;
    reply.clock.monitorOff = clock.monitorOff;
    return Verdict::Ok;
}

}  // namespace qw::desktop::server
