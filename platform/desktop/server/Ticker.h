// The machine's clock ticking by itself: a timerfd that the server's event loop
// watches, and a thread of its own that runs the emulated OS's step (idle times,
// drain, alarms) whenever the clock has moved on. The step talks to the desktop as
// any other client does, so routing messages never waits for it; ticks that come
// while a step runs are folded into the next one. A clock that stands (speed 0)
// wakes nobody: it moves only when advanced, and whoever advances it acts.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "desktop/server/MachineClock.h"

namespace qw::desktop::server {

class Ticker {
public:
    using Step = std::function<void()>;

    Ticker();
    ~Ticker();
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    // The descriptor the event loop watches (readable at each tick).
    int Fd() const { return timer_; }

    // Starts ticking every `periodMs` of real time, running `step` on the ticker's thread.
    void Start(Step step, int periodMs);
    bool Started() const { return worker_.joinable(); }

    // On the event loop: the timer fired. Wakes the step when the clock ran on by at
    // least a second since it was last acted on.
    void Expired(const MachineClock& clock);

    // Ends the thread once its present step is over (the step's requests must be
    // able to fail: call it after the clients are hung up).
    void Stop();

private:
    void Work();

    int timer_ = -1;
    Step step_;
    std::thread worker_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stopping_ = false;
};

}  // namespace qw::desktop::server
