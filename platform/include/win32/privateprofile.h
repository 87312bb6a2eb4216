// Private-profile (INI) files, for reading. A file name without a path names a file
// in the Windows folder.
#pragma once

#include "wintypes.h"

WINBASEAPI DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName,
                                                 LPCSTR lpDefault, LPSTR lpReturnedString,
                                                 DWORD nSize, LPCSTR lpFileName);
