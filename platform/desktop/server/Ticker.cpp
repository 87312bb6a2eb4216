#include "desktop/server/Ticker.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace qw::desktop::server {

Ticker::Ticker() {
    timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (timer_ < 0) throw std::runtime_error(std::string("timerfd: ") + std::strerror(errno));
}

Ticker::~Ticker() {
    Stop();
    close(timer_);
}

void Ticker::Start(Step step, int periodMs) {
    if (worker_.joinable() || periodMs <= 0) return;
    step_ = std::move(step);
    itimerspec spec{};
    spec.it_interval.tv_sec = periodMs / 1000;
    spec.it_interval.tv_nsec = static_cast<long>(periodMs % 1000) * 1000000;
    spec.it_value = spec.it_interval;
    timerfd_settime(timer_, 0, &spec, nullptr);
    worker_ = std::thread([this] { Work(); });
}

void Ticker::Expired(const MachineClock& clock) {
    uint64_t count;
    (void)!read(timer_, &count, sizeof count);
    if (!worker_.joinable() || clock.Speed() == 0) return;
    if (clock.NowMs() - clock.ActedMs() < 1000) return;
    {
        std::lock_guard guard(lock_);
        due_ = true;
    }
    wake_.notify_one();
}

void Ticker::Stop() {
    if (!worker_.joinable()) return;
    itimerspec off{};
    timerfd_settime(timer_, 0, &off, nullptr);
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void Ticker::Work() {
    std::unique_lock guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return due_ || stopping_; });
        if (stopping_) return;
        due_ = false;
        guard.unlock();
        step_();
        guard.lock();
    }
}

}  // namespace qw::desktop::server
