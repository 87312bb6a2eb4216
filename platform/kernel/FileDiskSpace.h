// The size and free space of a drive: C: is as machine.ini's [disk] total_mb and
// free_mb say (read again whenever the file changes, so that `machine set` takes
// effect in running programs), Z: is the host's root file system.
#pragma once

#include <cstdint>

namespace qw::disk {

struct Space {
    uint64_t total = 0;
    uint64_t free = 0;
};

// False when the drive is unknown or its space cannot be read.
bool Query(char drive, Space* space);

}  // namespace qw::disk
