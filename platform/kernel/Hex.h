// Numbers and handles as Windows tools show them: eight hexadecimal digits, "0x000c0040".
#pragma once

#include <wintypes.h>

#include <cstdint>
#include <string>

namespace qw {

std::string Hex(uint32_t value);

template <class Tag>
std::string Hex(QwHandle<Tag> handle) {
    return Hex(handle.value);
}

}  // namespace qw
