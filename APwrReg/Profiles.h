// The profiles under "ProfileList": one subkey "NNN" per profile with its five
// values. Each operation is one registry transaction, so no reader ever sees half
// a profile and a failed write leaves the old one.
#pragma once

#include <wintypes.h>

#include <string>
#include <string_view>
#include <vector>

#include "AQWProfile.h"

namespace apwrreg {

// "001" for 1; the number of such a name, 0 for anything else.
std::string ProfileKeyName(USHORT id);
USHORT ProfileNumberOf(std::string_view name);

// The profile as the store keeps it: each text cut to its buffer and the bytes
// after its terminator zeroed.
AQW_PROFILE Normalised(const AQW_PROFILE& profile);

// The profile numbers in store order (the order of the subkeys' names).
LONG StoredProfileNumbers(std::vector<USHORT>* ids);
LONG ReadStoredProfile(USHORT id, AQW_PROFILE* profile);
// Writes all five values of profile->Profile.usProfileID, making its subkey when
// needed (callers hold a write scope when they need more than one write).
LONG WriteStoredProfile(const AQW_PROFILE& profile);
LONG DeleteStoredProfile(USHORT id);

// What CRegistry offers.
LONG ReadProfile(USHORT id, AQW_PROFILE* profile, bool factory);
LONG WriteProfile(const AQW_PROFILE* profile);
LONG AddProfile(const AQW_PROFILE* profile, USHORT* id);
LONG DeleteProfile(USHORT id);
LONG EnumProfile(int index, AQW_PROFILE* profile);
LONG ProfileCount(DWORD* count);

}  // namespace apwrreg
