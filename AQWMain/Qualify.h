// Which systems the resident manager accepts, and the checks it runs before its
// window exists: the Windows version, the maker's shared components and a running
// copy of itself.
#pragma once

#include <wintypes.h>

// The second edition of Windows 98 (platform 1, 4.10, service text " A ").
BOOL IsConsumerSecondEdition();
// Windows 2000 (NT 5.0).
BOOL IsWindows2000();
// The NT line after Windows 2000 (major above 4, minor not 0): session notices exist.
BOOL IsNtAfterWindows2000();

// The string number of the first check that fails, 0 when all pass:
// IDS_NOT_SUPPORTED_OS, IDS_NO_COMMON_MODULES or IDS_ALREADY_RUNNING.
UINT QualifySystem();
