#include "kernel/Hex.h"

#include <cstdio>

namespace qw {

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

}  // namespace qw
