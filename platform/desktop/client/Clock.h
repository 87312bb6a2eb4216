// The monotonic clock: message times (milliseconds) and deadlines (microseconds).
#pragma once

#include <time.h>

#include <cstdint>

namespace qw::desktop {

inline uint64_t NowUs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000 + static_cast<uint64_t>(ts.tv_nsec) / 1000;
}

inline uint64_t NowMs() {
    return NowUs() / 1000;
}

// A wait in whole milliseconds that does not end before `us` microseconds.
inline int WaitMs(uint64_t us) {
    uint64_t ms = (us + 999) / 1000;
    return ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
}

// What MSG.time holds: the tick count, wrapping at 2^32 as GetTickCount does.
inline uint32_t MessageTime() {
    return static_cast<uint32_t>(NowMs());
}

}  // namespace qw::desktop
