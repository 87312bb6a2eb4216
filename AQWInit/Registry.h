// The restorer's work on the product's registry layout and the help file.
#pragma once

#include <wintypes.h>

#include <vector>

#include "AQWProfile.h"
#include "ResultCode.h"

// The machine-wide product key's "CurrentVersion" compared with "7.02.00".
ResultCode ReadVersionIsNew(bool* pbNew);

// The installed profiles (001 to 008) of "ProfileList", in the order the registry lists them.
// Profiles the user made (009 and above) are neither read nor written: they stay as they are.
ResultCode ReadProfileList(std::vector<AQW_PROFILE>* pList);
ResultCode WriteProfileList(const std::vector<AQW_PROFILE>& list);

// The Energy Star standby default of the full-power profile, in seconds (0: never), in
// "ADefaultInfo" and in the factory settings file "APwrSetup.$$$", so that restoring the
// defaults and importing the factory file give the same profile.
ResultCode WriteEnergyStar(USHORT usSeconds);

// The removal: the resident manager stopped, the help file put back under its variant name,
// the product's power scheme, "InstallDate" and the per-user settings removed.
ResultCode RunRemoval();
