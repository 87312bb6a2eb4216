#include "kernel/UserHandles.h"

#include <atomic>

namespace qw {

uint32_t NewUserHandle() {
    static std::atomic<uint32_t> next{0x00020001};
    return next++;
}

}  // namespace qw
