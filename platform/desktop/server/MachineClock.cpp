/*
 * Computes emulated time on demand as a base plus the steady-clock time since, multiplied by the
 * speed; input and step marks are readings of it.
 */
#include "desktop/server/MachineClock.h"

#include <chrono>

namespace qw::desktop::server {

MachineClock::MachineClock() {
    baseReal_ = RealMs();
    baseEmulated_ = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    lastInput_ = acted_ = baseEmulated_;
}

int64_t MachineClock::RealMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t MachineClock::NowMs() const {
    return baseEmulated_ + (RealMs() - baseReal_) * speed_;
}

void MachineClock::Run(uint32_t speed) {
    // Rebased before the speed changes, so elapsed time keeps its old rate: base 1000 and 500 ms
    // at speed 1 make 1500; 10 ms after Run(4) it reads 1540.
    baseEmulated_ = NowMs();
    baseReal_ = RealMs();
    speed_ = speed;
}

void MachineClock::Advance(int64_t ms) {
    if (ms > 0) baseEmulated_ += ms;
}

bool MachineClock::NoteInput() {
    lastInput_ = NowMs();
    bool wasOff = monitorOff;
    monitorOff = false;
    return wasOff;
}

int64_t MachineClock::TakeStep() {
    int64_t from = acted_;
    // The end becomes the next step's start, so successive steps leave no gap.
    acted_ = NowMs();
    return from;
}

}  // namespace qw::desktop::server
