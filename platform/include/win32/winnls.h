// National language support: the user's interface language.
#pragma once

#include "winlangid.h"
#include "wintypes.h"

typedef WORD LANGID;

// The language of the user interface the machine shows (machine.ini [os] language):
// MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT), English (US) or Japanese.
WINBASEAPI LANGID WINAPI GetUserDefaultUILanguage(void);
WINBASEAPI LANGID WINAPI GetSystemDefaultUILanguage(void);
