// All of a user's settings at once: read in one snapshot, replaced in one step.
#pragma once

#include <wintypes.h>

#include "SettingsFile.h"

namespace apwrreg {

// The current settings, read in one snapshot.
LONG CollectSettings(Settings* settings);
// Replaces the profiles, the profile numbers, the global action block and the
// options in one transaction; the number of the product's power scheme stays.
LONG ApplySettings(const Settings& settings);

}  // namespace apwrreg
