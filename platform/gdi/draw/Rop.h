// Raster operations: any of the 256 ternary codes applied to pattern, source and
// destination pixels, bit by bit.
#pragma once

#include <cstdint>

namespace qw::gdi {

inline uint8_t Rop3(DWORD rop) {
    return static_cast<uint8_t>((rop >> 16) & 0xFF);
}

// Whether the operation reads the source (its result changes when the source does).
inline bool UsesSource(uint8_t code) {
    return ((code >> 2) ^ code) & 0x33;
}

inline bool UsesPattern(uint8_t code) {
    return ((code >> 4) ^ code) & 0x0F;
}

inline uint32_t ApplyRop(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    // Bit (P << 2 | S << 1 | D) of the code is the result for those input bits.
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(code & (1 << i))) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r & 0x00FFFFFF;
}

}  // namespace qw::gdi
