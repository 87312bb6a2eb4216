// One profile as the applet holds it: the record read from the store with its four
// idle times as steps of TimeStepTable, its icon and what the pages have edited.
#pragma once

#include <wintypes.h>

#include "AQWProfile.h"

inline constexpr int PROFILE_EDITED_BASIC = 0x01;
inline constexpr int PROFILE_EDITED_ACTION = 0x10;

struct ProfileEntry {
    int iFlags = 0;  // PROFILE_EDITED_*; 0 unchanged
    HICON hIcon{};   // 32 x 32, built from the profile's icon reference
    AQW_PROFILE Profile{};
    // The hibernate time in seconds as it was read. Step 15 stands for both 0 ("never")
    // and 6 hours; saving an unchanged step 15 gives back what was read.
    USHORT usStoredHibernate = 0;
};

// Seconds to steps, in place, as a profile is read; remembers the stored hibernate time.
void IdleTimesToSteps(ProfileEntry* pEntry);
// The profile with its steps back in seconds, for writing; the entry keeps its steps.
AQW_PROFILE IdleTimesToSeconds(const ProfileEntry& entry);
// Whether the settings of `edited` differ from those of `listed`: the whole setting
// block when actions are kept per profile, else only the basic settings.
bool SettingsDiffer(const ProfileEntry& edited, const ProfileEntry& listed,
                    bool bPerProfileActions);
