#include "desktop/client/KeyState.h"

#include <cstring>

namespace qw::desktop::keystate {
namespace {
thread_local uint8_t keys[256] = {};
thread_local POINT point{0, 0};
}  // namespace

void Take(const std::string& bytes, POINT cursor) {
    point = cursor;
    if (bytes.size() == sizeof keys) std::memcpy(keys, bytes.data(), sizeof keys);
}

uint8_t Of(uint32_t vk) {
    return keys[vk & 0xFF];
}

const uint8_t* All() {
    return keys;
}

POINT MessagePoint() {
    return point;
}

}  // namespace qw::desktop::keystate
