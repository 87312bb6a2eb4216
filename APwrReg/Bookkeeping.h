// The profile numbers kept in "ProfileManagement": active, standards, peak-shift,
// and the product's power scheme.
#pragma once

#include <wintypes.h>

#include "ProfileManagement.h"

namespace apwrreg {

LONG ReadManagement(ProfileManagement* management);
LONG WriteManagement(const ProfileManagement& management);

// The number kept in `word`; with `factory` the one shipped.
LONG GetNumber(ProfileManagement::Word word, USHORT* id, bool factory);
// Stores `id` in `word`, in one step with the check that the profile exists.
LONG SetProfileNumber(ProfileManagement::Word word, USHORT id);
// Stores the power scheme's number.
LONG SetSchemeNumber(USHORT scheme);

}  // namespace apwrreg
