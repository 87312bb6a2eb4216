// The settings file on the machine's drives: written from the store (or the
// factory state), read back into it.
#pragma once

#include <wintypes.h>

#include "SettingsFile.h"

namespace apwrreg {

LONG ExportSettings(LPCSTR path, bool factory);
LONG ImportSettings(LPCSTR path);

}  // namespace apwrreg
