// The operating system's power schemes, through "powrprof.dll" loaded by name on
// first use: the product keeps one scheme of its own, named as the battery meter
// and the Power Options dialog show it.
#pragma once

#include <wintypes.h>

namespace apwrreg {

// The active scheme and the product's (APWRREG_NO_SCHEME while it has none).
LONG SchemeNumbers(USHORT* active, USHORT* own);
// Makes the product's scheme, a copy of the active one, unless the stored number
// names a scheme; the new number is stored in the same step.
LONG CreateScheme(USHORT* created);
// For the uninstaller: the lowest-numbered scheme that is not the product's.
LONG ReleaseScheme(USHORT* release, USHORT* active, USHORT* own);
LONG DeleteScheme();

// OpenDll and CloseDll count the store's users; the last one frees the library.
void AddStoreUser();
void RemoveStoreUser();

}  // namespace apwrreg
