// The 36-byte bookkeeping block "ProfileManagement": the profile numbers the store
// keeps, and the number of the product's power scheme. Words, little-endian:
//   22 first peak-shift profile   24 second peak-shift profile
//   26 active profile             28 mains standard   30 battery standard
//   34 the product's power scheme (0xFFFF: none yet)
// The other bytes are zero when the store writes the block and kept as they are.
#pragma once

#include <wintypes.h>

#include <array>
#include <cstddef>

namespace apwrreg {

class ProfileManagement {
public:
    static constexpr size_t kSize = 36;
    enum Word : size_t {
        kFirstPeakShift = 22,
        kSecondPeakShift = 24,
        kActive = 26,
        kAcStandard = 28,
        kDcStandard = 30,
        kScheme = 34,
    };

    ProfileManagement() = default;
    explicit ProfileManagement(const std::array<BYTE, kSize>& bytes) : bytes_(bytes) {}

    USHORT Get(Word word) const {
        return static_cast<USHORT>(bytes_[word] | (bytes_[word + 1] << 8));
    }
    void Set(Word word, USHORT value) {
        bytes_[word] = static_cast<BYTE>(value & 0xFF);
        bytes_[word + 1] = static_cast<BYTE>(value >> 8);
    }
    const std::array<BYTE, kSize>& Bytes() const { return bytes_; }
    std::array<BYTE, kSize>& Bytes() { return bytes_; }

    bool operator==(const ProfileManagement&) const = default;

private:
    std::array<BYTE, kSize> bytes_{};
};

}  // namespace apwrreg
