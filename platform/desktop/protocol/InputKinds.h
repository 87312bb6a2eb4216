// What Inject carries (areas/Input.def).
#pragma once

#include <cstdint>

namespace qw::desktop::proto {

enum class InputKind : uint32_t {
    Move = 0,        // x, y
    ButtonDown = 1,  // key: 0 left, 1 right, 2 middle
    ButtonUp = 2,
    Wheel = 3,    // data: the delta (WHEEL_DELTA a notch)
    KeyDown = 4,  // key: the virtual key; data: the character for VK_PACKET
    KeyUp = 5,
    Count = 6,
};

constexpr uint32_t kKeyStateBytes = 256;

}  // namespace qw::desktop::proto
