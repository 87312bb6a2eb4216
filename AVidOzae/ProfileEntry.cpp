#include "ProfileEntry.h"

#include <cstring>

#include "TimeStepTable.h"

namespace {

// The number of setting bytes in front of the name, and the basic settings among them.
constexpr size_t kSettingBytes = sizeof(AQW_PROFILE_SETTING);
constexpr size_t kBasicBytes = offsetof(AQW_PROFILE_SETTING, Action);
static_assert(kSettingBytes == 80 && kBasicBytes == 42);

USHORT* Field(AQW_PROFILE* pProfile, IdleTimer timer) {
    AQW_PROFILE_SETTING& s = pProfile->Profile;
    switch (timer) {
        case IdleTimer::Monitor:
            return &s.usMonitorOffTime;
        case IdleTimer::HardDisk:
            return &s.usHddOffTime;
        case IdleTimer::Standby:
            return &s.usStandbyTime;
        case IdleTimer::Hibernate:
            break;
    }
    return &s.usHibernateTime;
}

constexpr IdleTimer kTimers[] = {IdleTimer::Monitor, IdleTimer::HardDisk, IdleTimer::Standby,
                                 IdleTimer::Hibernate};

}  // namespace

void IdleTimesToSteps(ProfileEntry* pEntry) {
    pEntry->usStoredHibernate = pEntry->Profile.Profile.usHibernateTime;
    for (IdleTimer timer : kTimers) {
        USHORT* field = Field(&pEntry->Profile, timer);
        if (auto step = TimeStepTable::Step(timer, *field)) *field = static_cast<USHORT>(*step);
    }
}

AQW_PROFILE IdleTimesToSeconds(const ProfileEntry& entry) {
    AQW_PROFILE profile = entry.Profile;
    for (IdleTimer timer : kTimers) {
        USHORT* field = Field(&profile, timer);
        if (auto seconds = TimeStepTable::Seconds(timer, *field)) *field = *seconds;
    }
    // "Never" read in stays "never" while the user leaves the step where it was.
    if (entry.Profile.Profile.usHibernateTime == TimeStepTable::kLastStep &&
        entry.usStoredHibernate == 0)
        profile.Profile.usHibernateTime = 0;
    return profile;
}

bool SettingsDiffer(const ProfileEntry& edited, const ProfileEntry& listed,
                    bool bPerProfileActions) {
    size_t bytes = bPerProfileActions ? kSettingBytes : kBasicBytes;
    return std::memcmp(&edited.Profile, &listed.Profile, bytes) != 0;
}
