// Milliseconds of the monotonic clock: message times and timer deadlines.
#pragma once

#include <time.h>

#include <cstdint>

namespace qw::desktop {

inline uint64_t NowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

// What MSG.time holds: the tick count, wrapping at 2^32 as GetTickCount does.
inline uint32_t MessageTime() {
    return static_cast<uint32_t>(NowMs());
}

}  // namespace qw::desktop
