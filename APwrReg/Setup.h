// For the setup program only (quellwatt install), not for the deliverables: the
// store's part of an installation.
#pragma once

#include "APwrReg.h"

extern "C" {
// Makes the product keys and writes the store's factory state: the settings as
// shipped (profiles, profile numbers, action block, options), the version, the
// installation folder and date, the defaults, the gauge weights, the add-in's icon
// and the new user's values. On an installed store only what is missing is
// written, so a second run changes nothing; bRepair sets the settings back to the
// factory state (profiles the user added go, the power scheme's number stays).
// Needs an administrator. Non-zero on success, else the reason in the last error.
APWRREG_API int InstallAPwrStore(LPCSTR pszInstallPath, int bRepair);
}
