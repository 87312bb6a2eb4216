#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "AQWRecords.h"

namespace {

// Little-endian reads out of a byte image, as a reader without the record type does.
unsigned Word(const std::array<unsigned char, sizeof(AQW_PROFILE)>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8;
}
unsigned long Long(const std::array<unsigned char, sizeof(AQW_PROFILE)>& bytes, size_t at) {
    return Word(bytes, at) | static_cast<unsigned long>(Word(bytes, at + 2)) << 16;
}

TEST(Records, ProfileCopiedByteForByteKeepsItsLayout) {
    AQW_PROFILE profile{};
    profile.Profile.usProfileID = 7;
    profile.Profile.ulBuiltIn = 0x01020304;
    profile.Profile.usHibernateTime = 21600;
    profile.Profile.Action.usLidAction = 2;
    profile.Profile.Action.ulPasswordOnResume = 0x0A0B0C0D;
    profile.Profile.Action.usLowLevel = 10;
    profile.Profile.Action.ulCriticalAlarmOn = 0x11223344;
    profile.Profile.Action.usCriticalRunProgram = 1;
    profile.Profile.ulInterlockOnBatteryOnly = 0x55667788;
    std::string name(AQW_NAME_SIZE - 1, 'N');
    std::memcpy(profile.Name, name.c_str(), name.size() + 1);
    std::strcpy(profile.Interlock, "C:\\Program Files\\Player\\player.exe");

    std::array<unsigned char, sizeof(AQW_PROFILE)> bytes;
    std::memcpy(bytes.data(), &profile, sizeof profile);

    EXPECT_EQ(Word(bytes, 0), 7u);
    EXPECT_EQ(Long(bytes, 2), 0x01020304ul);
    EXPECT_EQ(Word(bytes, 40), 21600u);
    // The action block at 42 and the battery-only flag at 76, found by offset alone.
    EXPECT_EQ(Word(bytes, 42 + 0), 2u);
    EXPECT_EQ(Long(bytes, 42 + 6), 0x0A0B0C0Dul);
    EXPECT_EQ(Word(bytes, 42 + 14), 10u);
    EXPECT_EQ(Long(bytes, 42 + 22), 0x11223344ul);
    EXPECT_EQ(Word(bytes, 42 + 32), 1u);
    EXPECT_EQ(Long(bytes, 76), 0x55667788ul);
    // A 120-character name ends with its terminator right before the comment.
    EXPECT_EQ(bytes[80 + 119], 'N');
    EXPECT_EQ(bytes[80 + 120], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[2514])),
              "C:\\Program Files\\Player\\player.exe");

    AQW_PROFILE copy;
    std::memcpy(&copy, bytes.data(), bytes.size());
    EXPECT_EQ(std::memcmp(&copy.Profile, &profile.Profile, 80), 0);
    EXPECT_EQ(copy.Profile.Action.ulCriticalAlarmOn, 0x11223344ul);
}

// The step table is constexpr, so its loading and saving rules are checked while compiling.
struct StepCase {
    IdleTimer timer;
    unsigned seconds;
    std::optional<unsigned> step;
    unsigned savedAgain;  // seconds that the step saves back to
};
constexpr StepCase kStepCases[] = {
    {IdleTimer::Monitor, 60, 0, 60},
    {IdleTimer::Monitor, 18000, 14, 18000},
    {IdleTimer::Monitor, 0, 15, 0},
    {IdleTimer::HardDisk, 2700, 9, 2700},
    {IdleTimer::Standby, 3600, 10, 3600},
    {IdleTimer::Hibernate, 21600, 15, 21600},
    // "Never" read back for hibernation turns into six hours when saved.
    {IdleTimer::Hibernate, 0, 15, 21600},
    {IdleTimer::Monitor, 21600, std::nullopt, 0},
    {IdleTimer::Standby, 100, std::nullopt, 0},
};
constexpr bool StepCasesHold() {
    for (const StepCase& c : kStepCases) {
        std::optional<unsigned> step = TimeStepTable::Step(c.timer, c.seconds);
        if (step != c.step) return false;
        if (step && TimeStepTable::Seconds(c.timer, *step) != c.savedAgain) return false;
    }
    return true;
}
static_assert(StepCasesHold());
static_assert(!TimeStepTable::Seconds(IdleTimer::Monitor, 16));
static_assert(TimeStepTable::StepCount(IdleTimer::Standby) == 15);
static_assert(TimeStepTable::StepCount(IdleTimer::Hibernate) == 16);

}  // namespace
