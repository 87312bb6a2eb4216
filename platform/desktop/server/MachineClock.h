// The machine's clock: the time of the emulated OS's timers and idle count. It starts
// at the real time and runs with it (speed 1), faster (speed N), or stands and moves
// only when advanced (speed 0). Programs' own timers keep real time.
#pragma once

#include <cstdint>

namespace qw::desktop::server {

enum class ClockOp : uint32_t { kRead = 0, kRun = 1, kAdvance = 2, kTakeStep = 3, kMonitor = 4 };

class MachineClock {
public:
    MachineClock();

    int64_t NowMs() const;  // ms since 1970
    uint32_t Speed() const { return speed_; }
    void Run(uint32_t speed);
    void Advance(int64_t ms);

    // The user's input: the idle count starts again. True when it turned the monitor on.
    bool NoteInput();
    int64_t LastInputMs() const { return lastInput_; }

    // The time passed since the acting process last took it: *from is where it took it
    // to before, and the clock's now is where this step ends.
    int64_t TakeStep();
    int64_t ActedMs() const { return acted_; }

    bool monitorOff = false;

private:
    int64_t RealMs() const;
    int64_t baseEmulated_ = 0;  // the clock at baseReal_
    int64_t baseReal_ = 0;      // steady ms
    uint32_t speed_ = 1;
    int64_t lastInput_ = 0;
    int64_t acted_ = 0;
};

}  // namespace qw::desktop::server
