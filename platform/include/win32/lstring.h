// The kernel's string comparisons. lstrcmpA and lstrcmpiA compare linguistically,
// as Windows does for the user's locale, and answer -1, 0 or 1; a null string sorts
// before every other.
#pragma once

#include "wintypes.h"

WINBASEAPI int WINAPI lstrcmpA(LPCSTR lpString1, LPCSTR lpString2);
WINBASEAPI int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2);

#define lstrcmp lstrcmpA
#define lstrcmpi lstrcmpiA
