// Shell light-weight utilities: the registry helpers.
#pragma once

#include "winreg.h"

// Deletes a key with all its subkeys and values.
WINBASEAPI LSTATUS WINAPI SHDeleteKeyA(HKEY hkey, LPCSTR pszSubKey);
