// The host's processor time, from /proc/stat: the emulated notebook's one processor
// is the whole computer it runs on.
#pragma once

#include <cstdint>

#include "Catalogue.h"

namespace loadgauge {

struct CpuTimes {
    uint64_t user = 0;        // user and nice
    uint64_t privileged = 0;  // system, interrupts
    uint64_t idle = 0;        // idle and waiting for I/O
    uint64_t total = 0;       // everything, stolen time included
};

// False when /proc/stat cannot be read.
bool ReadCpuTimes(CpuTimes* times);

// The counter's percentage over the time between two readings (0 when none passed).
int32_t PercentBetween(const CpuTimes& before, const CpuTimes& after, Counter counter);

// The counter's value when the processor load is `load` percent (the machine's script).
int32_t PercentOfLoad(int32_t load, Counter counter);

}  // namespace loadgauge
